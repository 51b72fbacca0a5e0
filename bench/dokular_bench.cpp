// The texture command's reading: the 138 textures of the theme scenes from a Minecraft-like
// client jar of about 30 MB (the textures among 12,000 other entries of incompressible bytes),
// made once in a temporary folder. Prints the time of each of several reads; asserts nothing.
//
//   dokular_bench [--tur N]
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "install/dokular.hpp"
#include "install/minecraft.hpp"

namespace {

namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

// Built before main runs, and used both to fill the jar and to ask for the textures, so the two
// cannot drift apart. Names have no root folder or extension: "dirt" becomes "block/dirt" here and
// "assets/minecraft/textures/block/dirt.png" in jar_yap.
const std::vector<std::string> liste = [] {
  std::vector<std::string> l;
  for (const char* b :
       {"allium", "andesite", "azalea_leaves", "bamboo_large_leaves", "bamboo_stalk",
        "barrel_side", "barrel_top", "birch_leaves", "blue_wool", "brain_coral",
        "brain_coral_block", "brain_coral_fan", "bricks", "bubble_coral", "bubble_coral_block",
        "bubble_coral_fan", "calcite", "carved_pumpkin", "cherry_leaves", "cherry_log",
        "cherry_log_top", "cherry_planks", "coarse_dirt", "cobblestone", "cornflower",
        "cracked_stone_bricks", "crafting_table_front", "crafting_table_side",
        "crafting_table_top", "cyan_terracotta", "dandelion", "dark_oak_planks",
        "dark_prismarine", "deepslate", "dirt", "dirt_path_side", "dirt_path_top", "emerald_ore",
        "farmland_moist", "fern", "fire_coral", "fire_coral_block", "fire_coral_fan",
        "flowering_azalea_leaves", "glowstone", "gold_block", "gold_ore", "grass_block_side",
        "grass_block_snow", "grass_block_top", "gravel", "green_concrete", "green_wool",
        "hanging_roots", "hay_block_side", "hay_block_top", "horn_coral", "horn_coral_block",
        "horn_coral_fan", "ice", "kelp", "kelp_plant", "lantern", "lily_pad", "lime_concrete",
        "moss_block", "mossy_cobblestone", "mossy_stone_bricks", "oak_door_bottom",
        "oak_door_top", "oak_leaves", "oak_log", "oak_log_top", "oak_planks",
        "orange_terracotta", "oxeye_daisy", "oxidized_copper", "packed_ice", "peony_bottom",
        "peony_top", "pink_petals", "pink_tulip", "poppy", "prismarine", "prismarine_bricks",
        "pumpkin_side", "pumpkin_top", "purple_wool", "red_concrete", "red_terracotta",
        "red_wool", "rooted_dirt", "sand", "sea_lantern", "sea_pickle", "seagrass",
        "short_grass", "smooth_stone", "snow", "spruce_door_bottom", "spruce_door_top",
        "spruce_leaves", "spruce_log", "spruce_log_top", "spruce_planks", "stone",
        "stone_bricks", "tube_coral", "tube_coral_block", "tube_coral_fan", "vine",
        "water_still", "wheat_stage7", "white_concrete", "white_wool", "yellow_concrete",
        "yellow_terracotta", "yellow_wool"}) {
    l.push_back(std::string("block/") + b);
  }
  l.push_back("entity/chest/normal");
  for (const char* s : {"alex", "ari", "efe", "kai", "makena", "noor", "steve", "sunny", "zuri"}) {
    l.push_back(std::string("entity/player/wide/") + s);
  }
  for (const char* i : {"bone", "clock_32", "compass_00", "diamond_sword", "gold_ingot",
                        "golden_apple", "nether_star", "netherite_sword", "trial_key"}) {
    l.push_back(std::string("item/") + i);
  }
  l.push_back("particle/bubble");
  return l;
}();

// Keeps the low byte of one generator step per character, so a fixed seed and the same order of
// calls give the same bytes again.
std::string rastgele(std::mt19937_64& uretec, std::size_t boy) {
  std::string s(boy, '\0');
  for (auto& c : s) c = static_cast<char>(uretec());
  return s;
}

bool jar_yap(const fs::path& yol) {
  fs::create_directories(yol.parent_path());
  int kod = 0;
  zip_t* arsiv = zip_open(yol.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &kod);
  if (!arsiv) return false;
  std::mt19937_64 uretec(263);
  std::vector<std::string> icerikler;  // kept until the archive is written
  // libzip gets pointers into these strings, not copies. The reserved room equals the number of
  // ekle calls below, so the vector never reallocates and moves a string whose address has been
  // handed over.
  icerikler.reserve(liste.size() + 12'000);
  auto ekle = [&](const std::string& ad, std::string icerik) {
    icerikler.push_back(std::move(icerik));
    zip_source_t* k = zip_source_buffer(arsiv, icerikler.back().data(), icerikler.back().size(), 0);
    // zip_file_add gives the new entry's index, which is 0 for the first one, and a negative
    // number on failure.
    return k && zip_file_add(arsiv, ad.c_str(), k, ZIP_FL_ENC_UTF_8) >= 0;
  };
  for (int i = 0; i < 12'000; ++i) {
    if (!ekle("net/minecraft/s" + std::to_string(i) + ".class", rastgele(uretec, 2'400))) {
      return false;
    }
  }
  for (const auto& ad : liste) {
    // With the 8 signature bytes in front, an entity texture is 4,008 bytes and another 608. Only
    // the signature is PNG; the rest is noise, so these entries can be read but not decoded as
    // images.
    const std::size_t boy = ad.starts_with("entity/") ? 4'000 : 600;
    if (!ekle("assets/minecraft/textures/" + ad + ".png", "\x89PNG\r\n\x1a\n" + rastgele(uretec, boy))) {
      return false;
    }
  }
  // The entries are compressed and written only in this call, so icerikler has to be alive until
  // it returns.
  return zip_close(arsiv) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int tur = 20;
  // Text that is not a number reads as 0 and is raised to 1, so at least one time is measured and
  // the figures at the end have a value to show.
  if (argc == 3 && std::string(argv[1]) == "--tur") tur = std::max(1, std::atoi(argv[2]));

  const fs::path kok = fs::temp_directory_path() / "velto-dokular-bench";
  const fs::path yerel = kok / "yerel";
  const fs::path jar = velto::oyun_jari(yerel);
  // A jar from an earlier run is used as it stands, so a change to liste or jar_yap takes effect
  // only once that file is deleted.
  if (!fs::is_regular_file(jar) && !jar_yap(jar)) {
    std::fprintf(stderr, "the jar could not be made\n");
    return 1;
  }
  std::printf("jar: %.1f MB, %zu textures requested\n",
              static_cast<double>(fs::file_size(jar)) / 1e6, liste.size());

  std::vector<double> sureler;
  for (int t = 0; t < tur; ++t) {
    const auto bas = Saat::now();
    auto sonuc = velto::dokular(yerel, kok / "minecraft-yok", liste);
    // The clock stops before the result is checked, so the figure covers the dokular call alone.
    // An incomplete result ends the program instead of counting as a fast read.
    const double ms = std::chrono::duration<double, std::milli>(Saat::now() - bas).count();
    if (!sonuc || sonuc->size() != liste.size()) {
      std::fprintf(stderr, "dokular gave no map\n");
      return 1;
    }
    sureler.push_back(ms);
  }
  // The ends and the middle of the sorted times are the figures printed. For an even count the
  // median is the upper of the two middle values: 20 reads take index 10, the eleventh smallest.
  std::sort(sureler.begin(), sureler.end());
  std::printf("dokular over %d reads: min %.2f ms, median %.2f ms, max %.2f ms (target: well "
              "under 100 ms)\n",
              tur, sureler.front(), sureler[sureler.size() / 2], sureler.back());
  return 0;
}
