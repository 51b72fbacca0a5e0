#pragma once

#include <cstdint>
#include <filesystem>

#include "core/sonuc.hpp"
#include "install/ilerleme.hpp"
#include "install/kurulum.hpp"

// The repair of an installation. To install fast, a file of the right size is reused unread, so
// a file damaged in place (a disk error, a program that truncated and refilled it, an edit) would
// stay damaged through every later installation. The repair reads every file the installation
// owns, checks it against the digest its manifest gives, and fetches again what differs.
namespace velto {

struct OnarimOzeti {
  std::uint64_t denetlenen = 0;  // files read and checked against their digest
  std::uint64_t onarilan = 0;    // of them, the files replaced by a verified copy or put back
};

// Checks the installation in the local folder G and replaces what differs:
//  - the client package, when G/oyun/surum.txt names the version of the release manifest: every
//    file of the package's zip, against the CRC-32 its central directory records; a missing one
//    is put back. The directory is read from the end of the zip on the download server when the
//    server gives parts of a file, so that a sound package costs no download; the files written
//    come only from the whole zip, verified by its SHA-256. A package of another version is left
//    to the next installation, which replaces it whole;
//  - the Minecraft files and the Java runtime that are there (version document, asset index,
//    game jar, server jar, libraries, asset objects, runtime files), against the SHA-1 that the
//    pinned version document and the documents it leads to give. A missing one is left to the
//    installation, which fetches every missing file before it needs one and, once its
//    preparation is done, removes on purpose those only the preparation reads.
// The data root (worlds, settings, screenshots, mods, logs) is never looked at. A file is only
// ever replaced by a verified copy taking its name in one step, so a damaged file whose copy
// cannot be had stays as it was. No other state is kept: a run that was stopped is finished by
// the next one.
// Progress: ("Oyun dosyaları denetleniyor · {} / {} MB", up to 0.6; before it, up to 0.2, the
// download of the package when its end could not be read alone), ("Oyun dosyaları onarılıyor ·
// {} / {} MB", 0.6 to 0.99), ("Hazır", 1). Errors: the connection message when a manifest or a
// file cannot be had; otherwise the texts of the downloads and of the package. Blocks its
// thread; reads with ortam.denetim_iscisi threads and downloads with 24.
Sonuc<OnarimOzeti> oyunu_onar(const std::filesystem::path& yerel, const std::filesystem::path& veri,
                              const IlerlemeAlici& alici, const KurulumOrtami& ortam);

}  // namespace velto
