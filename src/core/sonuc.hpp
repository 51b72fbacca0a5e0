#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// The result type of every operation of the launcher: a value, or the error that says why there
// is none. It offers the part of std::expected's interface the code uses (has_value, operator
// bool, *, ->, value, value_or, error, comparison) and is the project's own, so that every
// compiler the project is built with accepts it with the standard library it uses.
namespace velto {

// The error side of a result, the counterpart of std::unexpected: `return Beklenmeyen(kod);`.
template <class E>
class Beklenmeyen {
 public:
  constexpr explicit Beklenmeyen(const E& hata) : hata_(hata) {}
  constexpr explicit Beklenmeyen(E&& hata) : hata_(std::move(hata)) {}
  // An error of another type converts when the error type can be built from it.
  template <class G>
  requires(!std::is_same_v<G, E> &&
           std::is_constructible_v<E, const G&>) constexpr Beklenmeyen(const Beklenmeyen<G>& diger)
      : hata_(diger.error()) {}
  template <class G>
  requires(!std::is_same_v<G, E> &&
           std::is_constructible_v<E, G&&>) constexpr Beklenmeyen(Beklenmeyen<G>&& diger)
      : hata_(std::move(diger).error()) {}

  constexpr const E& error() const& noexcept { return hata_; }
  constexpr E& error() & noexcept { return hata_; }
  constexpr E&& error() && noexcept { return std::move(hata_); }

  template <class G>
  friend constexpr bool operator==(const Beklenmeyen& a, const Beklenmeyen<G>& b) {
    return a.error() == b.error();
  }

 private:
  E hata_;
};

template <class E>
Beklenmeyen(E) -> Beklenmeyen<E>;

// Thrown by value() when there is no value: a programming error, never an expected path.
class DegerYok : public std::exception {
 public:
  const char* what() const noexcept override { return "Sonuc: no value"; }
};

template <class T, class E>
class Sonuc;

namespace ic {
template <class T>
inline constexpr bool sonuc_mu = false;
template <class T, class E>
inline constexpr bool sonuc_mu<Sonuc<T, E>> = true;
template <class T>
inline constexpr bool beklenmeyen_mi = false;
template <class E>
inline constexpr bool beklenmeyen_mi<Beklenmeyen<E>> = true;
}  // namespace ic

template <class T, class E = std::string>
class Sonuc {
 public:
  using value_type = T;
  using error_type = E;

  constexpr Sonuc() requires std::is_default_constructible_v<T> : veri_(std::in_place_index<0>) {}

  // A value, from anything the value type can be built from.
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !ic::sonuc_mu<std::remove_cvref_t<U>> &&
           !ic::beklenmeyen_mi<std::remove_cvref_t<U>> &&
           !std::is_same_v<std::remove_cvref_t<U>,
                           std::in_place_t>) constexpr explicit(!std::is_convertible_v<U&&, T>)
      Sonuc(U&& deger)
      : veri_(std::in_place_index<0>, std::forward<U>(deger)) {}

  template <class... A>
  constexpr explicit Sonuc(std::in_place_t, A&&... a)
      : veri_(std::in_place_index<0>, std::forward<A>(a)...) {}

  // An error.
  template <class G>
  requires std::is_constructible_v<E, const G&>
  constexpr Sonuc(const Beklenmeyen<G>& h) : veri_(std::in_place_index<1>, h.error()) {}
  template <class G>
  requires std::is_constructible_v<E, G&&>
  constexpr Sonuc(Beklenmeyen<G>&& h) : veri_(std::in_place_index<1>, std::move(h).error()) {}

  constexpr bool has_value() const noexcept { return veri_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }

  constexpr T& operator*() & noexcept { return *std::get_if<0>(&veri_); }
  constexpr const T& operator*() const& noexcept { return *std::get_if<0>(&veri_); }
  constexpr T&& operator*() && noexcept { return std::move(*std::get_if<0>(&veri_)); }
  constexpr T* operator->() noexcept { return std::get_if<0>(&veri_); }
  constexpr const T* operator->() const noexcept { return std::get_if<0>(&veri_); }

  constexpr T& value() & { return has_value() ? **this : throw DegerYok(); }
  constexpr const T& value() const& { return has_value() ? **this : throw DegerYok(); }
  constexpr T&& value() && {
    if (!has_value()) throw DegerYok();
    return std::move(**this);
  }

  template <class U>
  constexpr T value_or(U&& yedek) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(yedek));
  }
  template <class U>
  constexpr T value_or(U&& yedek) && {
    return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(yedek));
  }

  constexpr E& error() & noexcept { return std::get_if<1>(&veri_)->error(); }
  constexpr const E& error() const& noexcept { return std::get_if<1>(&veri_)->error(); }
  constexpr E&& error() && noexcept { return std::move(std::get_if<1>(&veri_)->error()); }

  template <class T2, class E2>
  requires(!std::is_void_v<T2>) friend constexpr bool operator==(const Sonuc& a,
                                                                 const Sonuc<T2, E2>& b) {
    if (a.has_value() != b.has_value()) return false;
    return a.has_value() ? *a == *b : a.error() == b.error();
  }
  template <class U>
  requires(!ic::sonuc_mu<U> && !ic::beklenmeyen_mi<U>) friend constexpr bool operator==(
      const Sonuc& a, const U& deger) {
    return a.has_value() && *a == deger;
  }
  template <class G>
  friend constexpr bool operator==(const Sonuc& a, const Beklenmeyen<G>& h) {
    return !a.has_value() && a.error() == h.error();
  }

 private:
  std::variant<T, Beklenmeyen<E>> veri_;
};

// Success without a value, or an error.
template <class E>
class Sonuc<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  constexpr Sonuc() noexcept = default;
  constexpr explicit Sonuc(std::in_place_t) noexcept {}
  template <class G>
  requires std::is_constructible_v<E, const G&>
  constexpr Sonuc(const Beklenmeyen<G>& h) : veri_(std::in_place_index<1>, h.error()) {}
  template <class G>
  requires std::is_constructible_v<E, G&&>
  constexpr Sonuc(Beklenmeyen<G>&& h) : veri_(std::in_place_index<1>, std::move(h).error()) {}

  constexpr bool has_value() const noexcept { return veri_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr void operator*() const noexcept {}
  constexpr void value() const {
    if (!has_value()) throw DegerYok();
  }

  constexpr E& error() & noexcept { return std::get_if<1>(&veri_)->error(); }
  constexpr const E& error() const& noexcept { return std::get_if<1>(&veri_)->error(); }
  constexpr E&& error() && noexcept { return std::move(std::get_if<1>(&veri_)->error()); }

  template <class E2>
  friend constexpr bool operator==(const Sonuc& a, const Sonuc<void, E2>& b) {
    if (a.has_value() != b.has_value()) return false;
    return a.has_value() || a.error() == b.error();
  }
  template <class G>
  friend constexpr bool operator==(const Sonuc& a, const Beklenmeyen<G>& h) {
    return !a.has_value() && a.error() == h.error();
  }

 private:
  std::variant<std::monostate, Beklenmeyen<E>> veri_;
};

// Success without a value.
using Bos = Sonuc<void>;

// The error of a result whose error is text (the player's Turkish message, or the English text
// of the signed-distribution modules, which their consumer wraps).
inline Beklenmeyen<std::string> hata(std::string metin) {
  return Beklenmeyen<std::string>(std::move(metin));
}

}  // namespace velto
