#include "platform/imza.hpp"

#include <windows.h>

#include <wincrypt.h>
#include <wintrust.h>

#include <softpub.h>

#include <cstdio>
#include <string>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace {

// One WinVerifyTrust check of a file; the state the check leaves for reading its signer is
// closed when the object goes.
class Dogrulama {
 public:
  explicit Dogrulama(const std::filesystem::path& dosya) : yol_(dosya.native()) {
    dosya_.cbStruct = sizeof(dosya_);
    dosya_.pcwszFilePath = yol_.c_str();
    veri_.cbStruct = sizeof(veri_);
    veri_.dwUIChoice = WTD_UI_NONE;
    veri_.fdwRevocationChecks = WTD_REVOKE_NONE;
    veri_.dwUnionChoice = WTD_CHOICE_FILE;
    veri_.pFile = &dosya_;
    veri_.dwStateAction = WTD_STATEACTION_VERIFY;
    veri_.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
  }
  Dogrulama(const Dogrulama&) = delete;
  Dogrulama& operator=(const Dogrulama&) = delete;
  ~Dogrulama() {
    if (!veri_.hWVTStateData) return;
    veri_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &eylem_, &veri_);
  }

  // The verdict: 0 when the signature is valid and its chain ends in a trusted root.
  LONG dogrula() {
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &eylem_, &veri_);
  }

  // The certificate of the first signer, none when the state holds none.
  PCCERT_CONTEXT imzaci() const {
    CRYPT_PROVIDER_DATA* saglayici = WTHelperProvDataFromStateData(veri_.hWVTStateData);
    if (!saglayici) return nullptr;
    CRYPT_PROVIDER_SGNR* imzalayan = WTHelperGetProvSignerFromChain(saglayici, 0, FALSE, 0);
    if (!imzalayan) return nullptr;
    CRYPT_PROVIDER_CERT* sertifika = WTHelperGetProvCertFromChain(imzalayan, 0);
    return sertifika ? sertifika->pCert : nullptr;
  }

 private:
  std::wstring yol_;
  GUID eylem_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO dosya_{};
  WINTRUST_DATA veri_{};
};

// One attribute of the certificate's subject ("2.5.4.3" the common name, "2.5.4.10" the
// organisation), empty when it has none.
std::string ozne_alani(PCCERT_CONTEXT sertifika, const char* oid) {
  void* tur = const_cast<char*>(oid);
  const DWORD boy = CertGetNameStringW(sertifika, CERT_NAME_ATTR_TYPE, 0, tur, nullptr, 0);
  if (boy <= 1) return {};
  std::wstring ad(boy, L'\0');
  CertGetNameStringW(sertifika, CERT_NAME_ATTR_TYPE, 0, tur, ad.data(), boy);
  ad.resize(boy - 1);
  return utf8(ad);
}

std::string onaltilik(LONG kod) {
  char metin[16];
  std::snprintf(metin, sizeof(metin), "0x%08lX", static_cast<unsigned long>(kod));
  return metin;
}

}  // namespace

Bos microsoft_imzali(const std::filesystem::path& dosya) {
  Dogrulama dogrulama(dosya);
  if (const LONG karar = dogrulama.dogrula(); karar != ERROR_SUCCESS) {
    return hata("Authenticode imzası geçerli değil (" + onaltilik(karar) +
                "): " + kod_metni(static_cast<unsigned long>(karar)).error());
  }
  PCCERT_CONTEXT sertifika = dogrulama.imzaci();
  if (!sertifika) return hata("Authenticode imzasında imzalayan sertifika yok");
  const std::string ad = ozne_alani(sertifika, szOID_COMMON_NAME);
  const std::string kurum = ozne_alani(sertifika, szOID_ORGANIZATION_NAME);
  if (ad != microsoft_imzacisi || kurum != microsoft_imzacisi) {
    return hata("imzalayan Microsoft değil: CN=" + ad + ", O=" + kurum);
  }
  return {};
}

}  // namespace velto::platform
