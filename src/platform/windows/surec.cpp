#include "platform/surec.hpp"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/ortak.hpp"
#include "platform/windows/surec_ic.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD blok = 8192;

// One argument as the C runtime's command-line splitting (CommandLineToArgvW) reads it back:
// quoted when it is empty or holds white space or a quote; inside the quotes a run of
// backslashes is doubled before a quote and at the end, and a quote is escaped.
void arguman_ekle(std::wstring& satir, std::wstring_view arguman) {
  if (!arguman.empty() && arguman.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    satir += arguman;
    return;
  }
  satir += L'"';
  for (std::size_t i = 0;; ++i) {
    std::size_t ters = 0;
    while (i < arguman.size() && arguman[i] == L'\\') {
      ++i;
      ++ters;
    }
    if (i == arguman.size()) {
      satir.append(ters * 2, L'\\');
      break;
    }
    if (arguman[i] == L'"') {
      satir.append(ters * 2 + 1, L'\\');
    } else {
      satir.append(ters, L'\\');
    }
    satir += arguman[i];
  }
  satir += L'"';
}

// The program name as the first word: always quoted; it cannot hold a quote itself.
std::wstring komut_satiri(const Komut& komut) {
  std::wstring satir = L"\"" + komut.program.native() + L"\"";
  for (const auto& a : komut.argumanlar) {
    satir += L' ';
    arguman_ekle(satir, a.yerel());
  }
  return satir;
}

std::wstring_view ad_kismi(std::wstring_view girdi) {
  // "=C:=C:\x" names the current folder of drive C: its name starts with the "=".
  const auto esit = girdi.find(L'=', 1);
  return girdi.substr(0, esit);
}

bool ayni_ad(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The inherited environment with the changes applied, as the sorted block CreateProcessW takes.
std::wstring ortam_blogu(const std::vector<OrtamDegisikligi>& degisiklikler) {
  std::vector<std::wstring> girdiler;
  if (wchar_t* blok_basi = GetEnvironmentStringsW()) {
    for (const wchar_t* p = blok_basi; *p; p += wcslen(p) + 1) girdiler.emplace_back(p);
    FreeEnvironmentStringsW(blok_basi);
  }
  for (const auto& d : degisiklikler) {
    const std::wstring ad = genis(d.ad);
    std::erase_if(girdiler, [&](const std::wstring& g) { return ayni_ad(ad_kismi(g), ad); });
    if (d.deger) girdiler.push_back(ad + L"=" + d.deger->yerel());
  }
  std::stable_sort(girdiler.begin(), girdiler.end(), [](const auto& a, const auto& b) {
    const auto x = ad_kismi(a);
    const auto y = ad_kismi(b);
    return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                static_cast<int>(y.size()), TRUE) == CSTR_LESS_THAN;
  });
  std::wstring blok_metni;
  for (const auto& g : girdiler) {
    blok_metni += g;
    blok_metni += L'\0';
  }
  blok_metni += L'\0';
  if (girdiler.empty()) blok_metni += L'\0';
  return blok_metni;
}

// An inheritable copy of a handle of this process; none for none.
Sonuc<Tutamac> kalitsal_kopya(HANDLE kaynak) {
  if (!kaynak || kaynak == INVALID_HANDLE_VALUE) return Tutamac();
  HANDLE kopya = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), kaynak, GetCurrentProcess(), &kopya, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return son_hata_metni();
  }
  return Tutamac(kopya);
}

SECURITY_ATTRIBUTES kalitsal() {
  SECURITY_ATTRIBUTES nitelik{};
  nitelik.nLength = sizeof nitelik;
  nitelik.bInheritHandle = TRUE;
  return nitelik;
}

Sonuc<Tutamac> bos_aygit(DWORD erisim) {
  SECURITY_ATTRIBUTES nitelik = kalitsal();
  HANDLE h = CreateFileW(L"NUL", erisim, FILE_SHARE_READ | FILE_SHARE_WRITE, &nitelik,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return son_hata_metni();
  return Tutamac(h);
}

struct Akislar {
  Tutamac girdi;
  Tutamac cikti;
  Tutamac hata;
  Tutamac boru_okuma;
};

Sonuc<Tutamac> cikti_hazirla(const CiktiYonu& yon, Akislar& a) {
  if (std::holds_alternative<MirasAkis>(yon))
    return kalitsal_kopya(GetStdHandle(STD_OUTPUT_HANDLE));
  if (std::holds_alternative<BosAygit>(yon)) return bos_aygit(GENERIC_WRITE);
  if (const auto* acik = std::get_if<AcikDosya>(&yon))
    return kalitsal_kopya(acik->dosya->tutamac());
  SECURITY_ATTRIBUTES nitelik = kalitsal();
  if (const auto* yeni = std::get_if<YeniDosya>(&yon)) {
    HANDLE h = CreateFileW(yeni->yol.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &nitelik,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return son_hata_metni();
    return Tutamac(h);
  }
  HANDLE okuma = nullptr;
  HANDLE yazma = nullptr;
  if (!CreatePipe(&okuma, &yazma, &nitelik, 0)) return son_hata_metni();
  a.boru_okuma = Tutamac(okuma);
  // Only the child's end is inherited; the launcher's end must not keep the pipe open elsewhere.
  SetHandleInformation(okuma, HANDLE_FLAG_INHERIT, 0);
  return Tutamac(yazma);
}

Sonuc<Tutamac> hata_hazirla(const HataYonu& yon, const Akislar& a) {
  if (std::holds_alternative<MirasAkis>(yon)) return kalitsal_kopya(GetStdHandle(STD_ERROR_HANDLE));
  if (std::holds_alternative<BosAygit>(yon)) return bos_aygit(GENERIC_WRITE);
  // A second handle of the same open file (or the same pipe): both share one position.
  if (std::holds_alternative<CiktiIle>(yon)) return kalitsal_kopya(a.cikti.get());
  return kalitsal_kopya(std::get<AcikDosya>(yon).dosya->tutamac());
}

Bos akislari_hazirla(const Komut& komut, Akislar& a) {
  auto girdi = komut.girdi == GirdiYonu::bos_aygit ? bos_aygit(GENERIC_READ)
                                                   : kalitsal_kopya(GetStdHandle(STD_INPUT_HANDLE));
  if (!girdi) return hata(girdi.error());
  a.girdi = std::move(*girdi);
  auto cikti = cikti_hazirla(komut.cikti, a);
  if (!cikti) return hata(cikti.error());
  a.cikti = std::move(*cikti);
  auto hata_akisi = hata_hazirla(komut.hata, a);
  if (!hata_akisi) return hata(hata_akisi.error());
  a.hata = std::move(*hata_akisi);
  return {};
}

// The list of handles the child inherits: exactly its three standard handles, so that a pipe
// made for one child at the same moment never leaks into another and keeps that pipe open.
class MirasListesi {
 public:
  explicit MirasListesi(std::vector<HANDLE> tutamaclar) : tutamaclar_(std::move(tutamaclar)) {
    SIZE_T boy = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &boy);
    alan_.resize(boy);
    liste_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(alan_.data());
    hazir_ =
        InitializeProcThreadAttributeList(liste_, 1, 0, &boy) &&
        UpdateProcThreadAttribute(liste_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, tutamaclar_.data(),
                                  tutamaclar_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~MirasListesi() {
    if (liste_) DeleteProcThreadAttributeList(liste_);
  }
  MirasListesi(const MirasListesi&) = delete;
  MirasListesi& operator=(const MirasListesi&) = delete;

  bool hazir() const { return hazir_; }
  LPPROC_THREAD_ATTRIBUTE_LIST liste() const { return liste_; }

 private:
  std::vector<HANDLE> tutamaclar_;
  std::vector<char> alan_;
  LPPROC_THREAD_ATTRIBUTE_LIST liste_ = nullptr;
  bool hazir_ = false;
};

}  // namespace

struct SurecIci {
  static Surec yap(const PROCESS_INFORMATION& bilgi, HANDLE boru) {
    Surec surec;
    surec.kimlik_ = bilgi.dwProcessId;
    surec.surec_ = reinterpret_cast<std::intptr_t>(bilgi.hProcess);
    surec.boru_ = boru ? reinterpret_cast<std::intptr_t>(boru) : -1;
    return surec;
  }

  // CreateProcessW with this command line as it is; `baslat` makes it from the arguments,
  // `cmd` gets its own verbatim.
  static Sonuc<Surec> baslat_satirla(const Komut& komut, std::wstring satir) {
    Akislar a;
    if (auto hazir = akislari_hazirla(komut, a); !hazir) return hata(hazir.error());
    std::vector<HANDLE> miras;
    for (HANDLE h : {a.girdi.get(), a.cikti.get(), a.hata.get()}) {
      if (h && std::find(miras.begin(), miras.end(), h) == miras.end()) miras.push_back(h);
    }
    MirasListesi liste(miras);
    if (!miras.empty() && !liste.hazir()) return son_hata_metni();

    STARTUPINFOEXW baslangic{};
    baslangic.StartupInfo.cb = sizeof baslangic;
    baslangic.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    baslangic.StartupInfo.hStdInput = a.girdi.get();
    baslangic.StartupInfo.hStdOutput = a.cikti.get();
    baslangic.StartupInfo.hStdError = a.hata.get();
    DWORD bayraklar = CREATE_UNICODE_ENVIRONMENT;
    if (!miras.empty()) {
      baslangic.lpAttributeList = liste.liste();
      bayraklar |= EXTENDED_STARTUPINFO_PRESENT;
    }
    if (komut.pencere == Pencere::yok) bayraklar |= CREATE_NO_WINDOW;

    std::wstring ortam;
    if (!komut.ortam.empty()) ortam = ortam_blogu(komut.ortam);
    // A bare name is searched for by the system; a path is taken as it is.
    const bool ara = !komut.program.has_parent_path();
    PROCESS_INFORMATION bilgi{};
    if (!CreateProcessW(ara ? nullptr : komut.program.c_str(), satir.data(), nullptr, nullptr,
                        !miras.empty(), bayraklar, ortam.empty() ? nullptr : ortam.data(),
                        komut.calisma_klasoru ? komut.calisma_klasoru->c_str() : nullptr,
                        &baslangic.StartupInfo, &bilgi)) {
      return son_hata_metni();
    }
    CloseHandle(bilgi.hThread);
    return yap(bilgi, a.boru_okuma.birak());
  }
};

Sonuc<Surec> baslat(const Komut& komut) {
  return SurecIci::baslat_satirla(komut, komut_satiri(komut));
}

Sonuc<Surec> ham_satirla_baslat(const Komut& komut, std::wstring satir) {
  return SurecIci::baslat_satirla(komut, std::move(satir));
}

void Surec::birak() {
  if (boru_ != -1) CloseHandle(reinterpret_cast<HANDLE>(boru_));
  boru_ = -1;
  if (surec_ != -1) CloseHandle(reinterpret_cast<HANDLE>(surec_));
  surec_ = -1;
}

Sonuc<bool> Surec::parca_oku() {
  char parca[blok];
  DWORD okunan = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(boru_), parca, blok, &okunan, nullptr)) {
    if (GetLastError() != ERROR_BROKEN_PIPE) return son_hata_metni();
    boru_bitti_ = true;  // every writer has closed its end
    CloseHandle(reinterpret_cast<HANDLE>(boru_));
    boru_ = -1;
    return false;
  }
  tampon_.append(parca, okunan);
  return true;
}

Sonuc<std::int32_t> Surec::bekle() {
  if (cikis_) return *cikis_;
  if (surec_ == -1) return hata("Süreç artık izlenmiyor");
  const HANDLE surec = reinterpret_cast<HANDLE>(surec_);
  if (WaitForSingleObject(surec, INFINITE) != WAIT_OBJECT_0) return son_hata_metni();
  DWORD kod = 0;
  if (!GetExitCodeProcess(surec, &kod)) return son_hata_metni();
  cikis_ = static_cast<std::int32_t>(kod);
  return *cikis_;
}

Sonuc<std::optional<std::int32_t>> Surec::bitti_mi() {
  if (cikis_) return std::optional(*cikis_);
  if (surec_ == -1) return hata("Süreç artık izlenmiyor");
  const HANDLE surec = reinterpret_cast<HANDLE>(surec_);
  const DWORD durum = WaitForSingleObject(surec, 0);
  if (durum == WAIT_TIMEOUT) return std::optional<std::int32_t>();
  if (durum != WAIT_OBJECT_0) return son_hata_metni();
  DWORD kod = 0;
  if (!GetExitCodeProcess(surec, &kod)) return son_hata_metni();
  cikis_ = static_cast<std::int32_t>(kod);
  return std::optional(*cikis_);
}

Bos Surec::sonlandir() {
  if (cikis_ || surec_ == -1) return {};
  const HANDLE surec = reinterpret_cast<HANDLE>(surec_);
  if (TerminateProcess(surec, 1)) return {};
  // A process that has already ended refuses with access denied; that is no failure.
  if (WaitForSingleObject(surec, 0) == WAIT_OBJECT_0) return {};
  return son_hata_metni();
}

std::uint32_t bu_surecin_kimligi() {
  return static_cast<std::uint32_t>(GetCurrentProcessId());
}

}  // namespace velto::platform
