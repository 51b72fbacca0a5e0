#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ozet.hpp"
#include "core/durdurma.hpp"
#include "core/hata.hpp"
#include "core/zaman.hpp"
#include "indirme/hatalar.hpp"
#include "indirme/yayin.hpp"

// Verified downloads: a file gets its final name only after the digest of its bytes matched.
// Every download goes through the process's one download client (base/http.hpp).
namespace velto {

// A download fails with one of the kinds ag (the network or the server; retrying may help),
// disk_dolu (not retried), bozuk (the bytes did not match their digest), yazma (a folder or file
// could not be made or written) or iptal (a stop request ended it), named by a constant of
// indirme/hatalar.hpp. After iptal what was done stays as a kill would leave it: finished files
// under their names, the partial file of a transfer under way beside its destination (never
// reused), nothing renamed.
using IndirmeSonucu = HSonuc<>;

// Bytes written by all downloads of one job; a failed attempt gives its bytes back.
using IlerlemeSayaci = std::atomic<std::uint64_t>;

// The partial file of a download: the destination with its extension replaced by "yarim-N"
// ("oyun.zip" -> "oyun.yarim-3"); a name without extension gets ".yarim-N" appended. N comes from
// one counter of the process, so no two partial files share a name.
std::filesystem::path yarim_yolu(const std::filesystem::path& hedef);

// Downloads `adres` to `hedef` through a partial file, hashing while writing; `ozet` is compared
// as text with the lowercase hexadecimal digest. Up to 5 attempts after pauses of 0, 1, 3, 8 and
// 15 s, waited by `bekle`; a full disk stops at once. A known size `boyut` (> 0) bounds the
// body: an attempt whose body goes past it stops there (indirilemedi, "body longer than {boyut}
// bytes") and leaves no partial file; a file of unknown
// size is bounded by the free space alone. Blocks its thread. A stop request (`durdurma`) ends the
// transfer under way and the pauses at once (iptal).
IndirmeSonucu dosya_indir(const std::string& adres, const std::filesystem::path& hedef,
                          const std::string& ozet, OzetTuru tur, IlerlemeSayaci& sayac,
                          std::uint64_t boyut = 0, const Bekleme& bekle = {},
                          const DurdurmaIstegi& durdurma = {});

// dosya_indir of a manifest file with SHA-256 and its size, calling `ilerleme` every 150 ms from a
// reporter thread with sayac / boyut (/ 1 when boyut is 0; may exceed 1, callers clamp).
IndirmeSonucu dosya_indir_izle(const Dosya& dosya, const std::filesystem::path& hedef,
                               IlerlemeSayaci& sayac, const std::function<void(double)>& ilerleme,
                               const Bekleme& bekle = {}, const DurdurmaIstegi& durdurma = {});

// One file of a batch.
struct IndirmeOgesi {
  std::string adres;
  std::filesystem::path hedef;
  std::string sha1;                            // lowercase hexadecimal
  std::vector<std::filesystem::path> adaylar;  // where the same file may already be
  std::uint64_t boyut = 0;                     // expected size, 0 when not given
};

// What a batch makes of a destination that is already there.
enum class VarOlanDosya {
  boyutu_tutarsa_guven,  // the right size: trusted unread, so an installation resumes fast
  yeniden_indir,         // the caller found it damaged: it is replaced by a verified copy, and
                         // stays as it is until that copy has its name
};

// Downloads the items with `isci_sayisi` worker threads. A destination of the right size is
// trusted as it is (unless `var_olan` says otherwise); a candidate of the right size and SHA-1 is
// copied; anything else is downloaded, bounded by the item's size when it is given. The first
// error stops the batch (started work finishes) and is returned.
// `ilerleme` (bytes done, bytes in total) is called every 150 ms from the calling thread, and
// once more with (total, total) at the end. A stop request (`durdurma`) ends the transfers under
// way; no worker takes another item, and the batch ends with iptal unless every item was
// already done. A later batch of the same items takes the finished files as they are.
IndirmeSonucu toplu_indir(
    const std::vector<IndirmeOgesi>& ogeler, std::size_t isci_sayisi,
    const std::function<void(std::uint64_t bitti, std::uint64_t toplam)>& ilerleme,
    const Bekleme& bekle = {}, VarOlanDosya var_olan = VarOlanDosya::boyutu_tutarsa_guven,
    const DurdurmaIstegi& durdurma = {});

// The `uzunluk` bytes of the file at `adres` that begin at `bas`, asked for with a Range request
// through the download client. One attempt and no digest: nothing here is verified, so callers use
// it only to decide what to download. None when the request fails or the server does not answer
// with exactly that part (status 206 and `uzunluk` bytes); a server that sends the whole file
// instead is not read past `uzunluk` bytes.
std::optional<std::string> parca_indir(const std::string& adres, std::uint64_t bas,
                                       std::uint64_t uzunluk);

// A small document is held in memory whole; Mojang's largest are a few megabytes.
inline constexpr std::uint64_t kucuk_belge_siniri = 64ull << 20;

// A small document into memory: up to 4 attempts after pauses of 0, 1, 3 and 8 s, waited by
// `bekle`. A body longer than `sinir` fails its attempt with "body longer than {sinir} bytes" (it
// is not read further). A non-empty `sha1` must match the body ("dosya bozuk" otherwise). After
// the last failure one line "indirilemedi: {address}: {error}" goes to standard error (a
// diagnostic for whoever reads it, not the player's) and the error is ag, baglanilamadi, with
// "{address}: {error}" as its detail. A stop request ends it at once (iptal, durduruldu), without
// that line.
HSonuc<std::string> kucuk_indir(const std::string& adres, const std::string& sha1,
                                const Bekleme& bekle = {}, std::uint64_t sinir = kucuk_belge_siniri,
                                const DurdurmaIstegi& durdurma = {});

}  // namespace velto
