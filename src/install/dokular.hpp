#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The block and item textures of the theme scenes, read from a Minecraft client jar already on
// the computer: the launcher's own 26.3 jar or one of the player's Minecraft versions. No
// Minecraft artwork ships with the launcher.
namespace velto {

inline constexpr std::uint64_t en_fazla_doku = 1'000'000;

struct Doku {
  std::string ad;     // resource name, e.g. "block/stone"
  std::string adres;  // "data:image/png;base64," + Base64 of the PNG

  bool operator==(const Doku&) const = default;
};

// The jars to try, in order: the launcher's own `yerel`/mc/versions/26.3/26.3.jar (whether it
// exists or not), then every folder F of `minecraft`/versions holding F/F.jar: "26.3" first, the
// others by the jar's modification time, newest first; equal times keep the listing order.
std::vector<std::filesystem::path> doku_adaylari(const std::filesystem::path& yerel,
                                                 const std::filesystem::path& minecraft);

// The textures of `liste` from the first candidate that holds every one of them as
// "assets/minecraft/textures/" + name + ".png" of at most 1,000,000 bytes, in the order of
// `liste`; none when no candidate does. A jar that cannot be opened or lacks a name is skipped.
std::optional<std::vector<Doku>> dokular(const std::filesystem::path& yerel,
                                         const std::filesystem::path& minecraft,
                                         const std::vector<std::string>& liste);

}  // namespace velto
