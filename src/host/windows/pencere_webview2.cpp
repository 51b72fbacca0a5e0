// The window host on Microsoft WebView2: one frameless Win32 window with the web view as its
// child. The pages come from the embedded files through WebResourceRequested under an https origin
// of our own, page messages arrive through the web view's message channel, and the window
// functions are plain Win32 calls.

#include <windows.h>

#include <shlwapi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.hpp"
#include "host/iz.hpp"
#include "host/pencere.hpp"
#include "host/varliklar.hpp"
#include "host/windows/webview2_arayuzleri.hpp"
#include "platform/windows/ortak.hpp"
#include "platform/windows/webview2_yukleyici.hpp"

namespace velto {

namespace {

namespace wv = webview2;

// The pages live under one https origin that never reaches the network: every request to it is
// answered from the embedded files, and the name cannot resolve.
constexpr std::string_view koken = "https://velto.uygulama/";
constexpr wchar_t suzgec[] = L"https://velto.uygulama/*";

// Width of the band along the border of the frameless launcher window that resizes it, in
// logical pixels. The web view leaves the band free, so the window itself gets the mouse there.
constexpr int kenar_kalinligi = 6;

// How long the web view may take to come up (the first start of the runtime unpacks a profile).
constexpr auto kurulum_suresi = std::chrono::minutes(2);

constexpr UINT is_iletisi = WM_APP + 1;
constexpr wchar_t sinif_adi[] = L"VeltoMCPencere";

// The background behind the web view and in the resize band: the pages' own dark colour.
constexpr COLORREF arka_renk = RGB(5, 7, 13);

using platform::Com;

// A handler object around a function: the runtime calls Invoke with the interface's arguments.
template <class Arayuz, class... Argumanlar>
class Isleyici final : public Arayuz {
 public:
  explicit Isleyici(std::function<HRESULT(Argumanlar...)> is) : is_(std::move(is)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID kimlik, void** nesne) override {
    if (!nesne) return E_POINTER;
    if (IsEqualIID(kimlik, IID_IUnknown)) {
      *nesne = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *nesne = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++sayac_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG kalan = --sayac_;
    if (kalan == 0) delete this;
    return kalan;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Argumanlar... a) override { return is_(a...); }

 private:
  std::atomic<ULONG> sayac_{1};
  std::function<HRESULT(Argumanlar...)> is_;
};

// Makes a handler and hands its one reference to `hedef`.
template <class Arayuz, class... Argumanlar>
void isleyici(Com<Arayuz>& hedef, std::function<HRESULT(Argumanlar...)> is) {
  auto* yeni = new Isleyici<Arayuz, Argumanlar...>(std::move(is));
  hedef.ata(yeni);
  yeni->Release();
}

// A text the runtime allocated, freed with CoTaskMemFree.
std::string al_ve_birak(LPWSTR metin) {
  std::string sonuc = metin ? platform::utf8(metin) : std::string();
  CoTaskMemFree(metin);
  return sonuc;
}

std::string hresult_metni(HRESULT kod) {
  char onaltilik[16];
  std::snprintf(onaltilik, sizeof onaltilik, "0x%08lX", static_cast<unsigned long>(kod));
  std::string metin = onaltilik;
  const std::string sistem = platform::kod_metni(static_cast<unsigned long>(kod)).error();
  if (!sistem.empty()) metin += " " + sistem;
  return metin;
}

// The embedded file a request names: our origin only, without query or fragment (the WebKit host
// gets the bare path from its scheme handler the same way).
const Varlik* istenen_varlik(std::string_view adres, std::string& yol) {
  if (!adres.starts_with(koken)) return nullptr;
  adres.remove_prefix(koken.size() - 1);  // keep the leading "/"
  adres = adres.substr(0, adres.find_first_of("?#"));
  yol = std::string(adres);
  return varlik_bul(adres);
}

int olcekle(int mantiksal, UINT dpi) {
  return MulDiv(mantiksal, static_cast<int>(dpi), 96);
}

LRESULT kenar_vurusu(Kenar k) {
  switch (k) {
    case Kenar::kuzey: return HTTOP;
    case Kenar::guney: return HTBOTTOM;
    case Kenar::dogu: return HTRIGHT;
    case Kenar::bati: return HTLEFT;
    case Kenar::kuzeydogu: return HTTOPRIGHT;
    case Kenar::kuzeybati: return HTTOPLEFT;
    case Kenar::guneydogu: return HTBOTTOMRIGHT;
    case Kenar::guneybati: return HTBOTTOMLEFT;
    case Kenar::yok: break;
  }
  return HTCLIENT;
}

class WebView2Pencere final : public Pencere {
 public:
  WebView2Pencere(const PencereAyarlari& ayarlar, const PencereOrtami& ortam)
      : ayarlar_(ayarlar), ortam_(ortam), basliklar_(sayfa_basliklari()) {}

  ~WebView2Pencere() override {
    if (denetleyici_) denetleyici_->Close();
    gorunum_.sifirla();
    denetleyici_.sifirla();
    ortam_nesnesi_.sifirla();
    if (HWND h = hwnd_.exchange(nullptr)) {
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      DestroyWindow(h);
    }
    // The loader stays loaded: the runtime's objects may still call into it while they go.
    if (com_acik_) CoUninitialize();
  }

  Bos olustur();

  int calistir(SayfaKanali& kanal) override {
    kanal_ = &kanal;
    const std::wstring adres = platform::genis(std::string(koken) + std::string(ayarlar_.sayfa));
    if (gorunum_) gorunum_->Navigate(adres.c_str());
    if (HWND h = hwnd_.load(); h && ayarlar_.gorunur) {
      ShowWindow(h, SW_SHOW);
      SetForegroundWindow(h);
      if (denetleyici_) denetleyici_->MoveFocus(wv::COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    kanal_ = nullptr;
    return kod_;
  }

  void dongu_bitir(int kod) override {
    kod_ = kod;
    PostQuitMessage(0);
  }

  void ana_iplige_gonder(std::function<void()> is) override {
    std::lock_guard kilitli(kuyruk_kilidi_);
    HWND h = hwnd_.load();
    if (!h) return;  // the window is gone: nothing runs on its thread any more
    kuyruk_.push_back(std::move(is));
    if (!bekleyen_ileti_) bekleyen_ileti_ = PostMessageW(h, is_iletisi, 0, 0) != 0;
  }

  void betik_calistir(const std::string& betik) override {
    if (!gorunum_) return;
    gorunum_->ExecuteScript(platform::genis(betik).c_str(), betik_bitti_.get());
  }

  void kapat() override {
    // Posted: the request arrives inside a web view callback, which must not tear the web view
    // down under itself.
    if (HWND h = hwnd_.load()) PostMessageW(h, WM_CLOSE, 0, 0);
  }
  void kucult() override {
    if (HWND h = hwnd_.load()) ShowWindow(h, SW_MINIMIZE);
  }
  void geri_getir() override {
    if (HWND h = hwnd_.load(); h && IsIconic(h)) ShowWindow(h, SW_RESTORE);
  }
  void odakla() override {
    HWND h = hwnd_.load();
    if (!h) return;
    SetForegroundWindow(h);
    if (denetleyici_) denetleyici_->MoveFocus(wv::COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
  void ekrani_kapla() override {
    HWND h = hwnd_.load();
    if (!h || !ayarlar_.buyutulebilir) return;
    ShowWindow(h, IsZoomed(h) ? SW_RESTORE : SW_MAXIMIZE);
  }
  void surukle() override {
    // The page asks on the press itself, with the button still held: the system's move loop
    // takes over as if the press had landed on a title bar.
    HWND h = hwnd_.load();
    if (!h) return;
    POINT imlec{};
    GetCursorPos(&imlec);
    ReleaseCapture();
    PostMessageW(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(imlec.x, imlec.y));
  }
  bool kucuk_mu() const override {
    HWND h = hwnd_.load();
    return h && IsIconic(h);
  }

 private:
  static LRESULT CALLBACK pencere_islemi(HWND h, UINT ileti, WPARAM w, LPARAM l);
  LRESULT ileti_isle(HWND h, UINT ileti, WPARAM w, LPARAM l);

  Bos pencereyi_yap();
  Bos gorunumu_kur();
  void gorunumu_ayarla();
  void kuyrugu_isle();
  void sinirlari_ayarla();
  UINT dpi() const {
    HWND h = hwnd_.load();
    return h ? GetDpiForWindow(h) : GetDpiForSystem();
  }

  HRESULT kaynak_istendi(wv::ICoreWebView2WebResourceRequestedEventArgs* a);
  HRESULT ileti_geldi(wv::ICoreWebView2WebMessageReceivedEventArgs* a);
  HRESULT gezinme_basliyor(wv::ICoreWebView2NavigationStartingEventArgs* a);

  PencereAyarlari ayarlar_;
  PencereOrtami ortam_;
  const std::vector<YanitBasligi> basliklar_;
  std::atomic<HWND> hwnd_{nullptr};
  bool com_acik_ = false;
  HMODULE yukleyici_ = nullptr;

  Com<wv::ICoreWebView2Environment> ortam_nesnesi_;
  Com<wv::ICoreWebView2Controller> denetleyici_;
  Com<wv::ICoreWebView2> gorunum_;
  Com<wv::ICoreWebView2ExecuteScriptCompletedHandler> betik_bitti_;

  SayfaKanali* kanal_ = nullptr;
  int kod_ = 0;
  // Counts the documents: an answer is posted only to the document that asked.
  std::uint64_t sayfa_kusagi_ = 0;

  std::mutex kuyruk_kilidi_;
  std::deque<std::function<void()>> kuyruk_;
  bool bekleyen_ileti_ = false;
};

Bos WebView2Pencere::olustur() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return hata("COM başlatılamadı: " + hresult_metni(com));
  com_acik_ = SUCCEEDED(com);
  // Sharp text on every monitor; a manifest may have said so already.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (Bos p = pencereyi_yap(); !p) return p;
  if (Bos g = gorunumu_kur(); !g) return g;
  gorunumu_ayarla();
  return {};
}

Bos WebView2Pencere::pencereyi_yap() {
  HINSTANCE modul = GetModuleHandleW(nullptr);
  WNDCLASSEXW sinif{};
  sinif.cbSize = sizeof sinif;
  if (!GetClassInfoExW(modul, sinif_adi, &sinif)) {
    sinif.style = CS_HREDRAW | CS_VREDRAW;
    sinif.lpfnWndProc = &WebView2Pencere::pencere_islemi;
    sinif.hInstance = modul;
    sinif.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    sinif.hbrBackground = CreateSolidBrush(arka_renk);
    sinif.lpszClassName = sinif_adi;
    if (!RegisterClassExW(&sinif)) return hata("pencere sınıfı kaydedilemedi: " + platform::son_hata_metni().error());
  }

  // No caption and no system frame: the pages draw their own title strip. The thick frame stays
  // on a resizable window for the system's snapping and maximise behaviour; its border is given
  // to the client area (WM_NCCALCSIZE), and the edges resize through WM_NCHITTEST.
  DWORD bicim = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  if (ayarlar_.cerceveli) bicim |= WS_CAPTION;
  if (ayarlar_.boyutlanabilir) bicim |= WS_THICKFRAME;
  if (ayarlar_.buyutulebilir) bicim |= WS_MAXIMIZEBOX;

  const UINT d = GetDpiForSystem();
  const int en = olcekle(ayarlar_.genislik, d);
  const int boy = olcekle(ayarlar_.yukseklik, d);
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (ayarlar_.ortala) {
    RECT alan{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &alan, 0);
    x = alan.left + (alan.right - alan.left - en) / 2;
    y = alan.top + (alan.bottom - alan.top - boy) / 2;
  }
  const std::wstring baslik = platform::genis(ayarlar_.baslik);
  HWND h = CreateWindowExW(0, sinif_adi, baslik.c_str(), bicim, x, y, en, boy, nullptr, nullptr,
                           modul, this);
  if (!h) return hata("pencere açılamadı: " + platform::son_hata_metni().error());
  hwnd_ = h;
  return {};
}

Bos WebView2Pencere::gorunumu_kur() {
  // Beside the program, or the one the program carries placed in its folder.
  Sonuc<HMODULE> yukleyici = platform::webview2_yukleyicisi(ortam_.yukleyici_klasoru);
  if (!yukleyici) return hata(yukleyici.error());
  yukleyici_ = *yukleyici;
  auto olustur = reinterpret_cast<wv::CreateCoreWebView2EnvironmentWithOptionsFn>(
      reinterpret_cast<void (*)()>(
          GetProcAddress(yukleyici_, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!olustur) return hata("WebView2Loader.dll eksik");

  // Both steps answer through the thread's message loop; the loop below runs until the second
  // one has answered or something failed. The state is shared with the handlers, which the runtime
  // may still call after a time-out has given up on them.
  struct Kurulum {
    HRESULT sonuc = S_OK;
    bool bitti = false;
    bool vazgecildi = false;
    HWND ebeveyn = nullptr;
    Com<wv::ICoreWebView2Environment> ortam;
    Com<wv::ICoreWebView2Controller> denetleyici;
    Com<wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> denetleyici_geldi;
  };
  auto k = std::make_shared<Kurulum>();
  k->ebeveyn = hwnd_.load();
  isleyici(k->denetleyici_geldi,
           std::function<HRESULT(HRESULT, wv::ICoreWebView2Controller*)>(
               [k](HRESULT kod, wv::ICoreWebView2Controller* d) -> HRESULT {
                 if (k->vazgecildi) return S_OK;
                 k->sonuc = SUCCEEDED(kod) && !d ? E_POINTER : kod;
                 if (SUCCEEDED(k->sonuc)) k->denetleyici.ata(d);
                 k->bitti = true;
                 return S_OK;
               }));
  Com<wv::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> ortam_geldi;
  isleyici(ortam_geldi, std::function<HRESULT(HRESULT, wv::ICoreWebView2Environment*)>(
                            [k](HRESULT kod, wv::ICoreWebView2Environment* o) -> HRESULT {
                              if (k->vazgecildi) return S_OK;
                              if (SUCCEEDED(kod) && !o) kod = E_POINTER;
                              if (SUCCEEDED(kod)) {
                                k->ortam.ata(o);
                                kod = o->CreateCoreWebView2Controller(
                                    k->ebeveyn, k->denetleyici_geldi.get());
                              }
                              if (FAILED(kod)) {
                                k->sonuc = kod;
                                k->bitti = true;
                              }
                              return S_OK;
                            }));

  const std::wstring veri = ortam_.veri_klasoru.wstring();
  HRESULT kod = olustur(nullptr, veri.empty() ? nullptr : veri.c_str(), nullptr, ortam_geldi.get());
  if (FAILED(kod)) return hata("WebView2 açılamadı: " + hresult_metni(kod));

  const auto son = std::chrono::steady_clock::now() + kurulum_suresi;
  while (!k->bitti && std::chrono::steady_clock::now() < son) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG m;
    while (!k->bitti && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  k->denetleyici_geldi.sifirla();  // it holds `k`: break the cycle
  if (!k->bitti) {
    k->vazgecildi = true;
    return hata("WebView2 açılamadı: zaman aşımı");
  }
  if (FAILED(k->sonuc)) return hata("WebView2 açılamadı: " + hresult_metni(k->sonuc));
  ortam_nesnesi_.ata(k->ortam.get());
  denetleyici_.ata(k->denetleyici.get());
  if (FAILED(denetleyici_->get_CoreWebView2(gorunum_.yer())) || !gorunum_) {
    return hata("WebView2 açılamadı: web görünümü alınamadı");
  }
  return {};
}

void WebView2Pencere::gorunumu_ayarla() {
  Com<wv::ICoreWebView2Settings> ayar;
  if (SUCCEEDED(gorunum_->get_Settings(ayar.yer())) && ayar) {
    ayar->put_IsScriptEnabled(TRUE);
    ayar->put_IsWebMessageEnabled(TRUE);
    ayar->put_AreDevToolsEnabled(FALSE);
    ayar->put_AreHostObjectsAllowed(FALSE);
    ayar->put_IsStatusBarEnabled(FALSE);
    ayar->put_IsZoomControlEnabled(FALSE);
  }

  isleyici(betik_bitti_, std::function<HRESULT(HRESULT, LPCWSTR)>(
                             [](HRESULT, LPCWSTR) -> HRESULT { return S_OK; }));

  wv::EventRegistrationToken jeton{};
  Com<wv::ICoreWebView2WebResourceRequestedEventHandler> kaynak;
  isleyici(kaynak, std::function<HRESULT(wv::ICoreWebView2*, wv::ICoreWebView2WebResourceRequestedEventArgs*)>(
                       [this](wv::ICoreWebView2*, wv::ICoreWebView2WebResourceRequestedEventArgs* a) {
                         return kaynak_istendi(a);
                       }));
  gorunum_->AddWebResourceRequestedFilter(suzgec, wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  gorunum_->add_WebResourceRequested(kaynak.get(), &jeton);

  Com<wv::ICoreWebView2WebMessageReceivedEventHandler> ileti;
  isleyici(ileti, std::function<HRESULT(wv::ICoreWebView2*, wv::ICoreWebView2WebMessageReceivedEventArgs*)>(
                      [this](wv::ICoreWebView2*, wv::ICoreWebView2WebMessageReceivedEventArgs* a) {
                        return ileti_geldi(a);
                      }));
  gorunum_->add_WebMessageReceived(ileti.get(), &jeton);

  Com<wv::ICoreWebView2NavigationStartingEventHandler> gezinme;
  isleyici(gezinme, std::function<HRESULT(wv::ICoreWebView2*, wv::ICoreWebView2NavigationStartingEventArgs*)>(
                        [this](wv::ICoreWebView2*, wv::ICoreWebView2NavigationStartingEventArgs* a) {
                          return gezinme_basliyor(a);
                        }));
  gorunum_->add_NavigationStarting(gezinme.get(), &jeton);

  // A new window is refused: outside addresses are opened through the command `ac`.
  Com<wv::ICoreWebView2NewWindowRequestedEventHandler> yeni_pencere;
  isleyici(yeni_pencere, std::function<HRESULT(wv::ICoreWebView2*, wv::ICoreWebView2NewWindowRequestedEventArgs*)>(
                             [](wv::ICoreWebView2*, wv::ICoreWebView2NewWindowRequestedEventArgs* a) {
                               return a->put_Handled(TRUE);
                             }));
  gorunum_->add_NewWindowRequested(yeni_pencere.get(), &jeton);

  // No camera, microphone, location or notifications for the pages.
  Com<wv::ICoreWebView2PermissionRequestedEventHandler> izin;
  isleyici(izin, std::function<HRESULT(wv::ICoreWebView2*, wv::ICoreWebView2PermissionRequestedEventArgs*)>(
                     [](wv::ICoreWebView2*, wv::ICoreWebView2PermissionRequestedEventArgs* a) {
                       return a->put_State(wv::COREWEBVIEW2_PERMISSION_STATE_DENY);
                     }));
  gorunum_->add_PermissionRequested(izin.get(), &jeton);

  sinirlari_ayarla();
}

HRESULT WebView2Pencere::kaynak_istendi(wv::ICoreWebView2WebResourceRequestedEventArgs* a) {
  Com<wv::ICoreWebView2WebResourceRequest> istek;
  if (FAILED(a->get_Request(istek.yer())) || !istek) return S_OK;
  LPWSTR adres_metni = nullptr;
  istek->get_Uri(&adres_metni);
  const std::string adres = al_ve_birak(adres_metni);
  std::string yol;
  const Varlik* varlik = istenen_varlik(adres, yol);
  if (ortam_.iz) {
    nlohmann::ordered_json ayrinti;
    ayrinti["yol"] = yol;
    ayrinti["bulundu"] = varlik != nullptr;
    if (varlik) ayrinti["csp"] = basliklar_.front().deger;
    ortam_.iz->yaz("varlik", ayrinti);
  }

  Com<wv::ICoreWebView2WebResourceResponse> yanit;
  if (!varlik) {
    static constexpr std::string_view govde = "Sayfa bulunamadı";
    Com<IStream> akis;
    *akis.yer() = SHCreateMemStream(reinterpret_cast<const BYTE*>(govde.data()),
                                    static_cast<UINT>(govde.size()));
    ortam_nesnesi_->CreateWebResourceResponse(akis.get(), 404, L"Not Found",
                                              L"Content-Type: text/plain; charset=utf-8",
                                              yanit.yer());
  } else {
    Com<IStream> akis;
    *akis.yer() = SHCreateMemStream(varlik->veri.data(), static_cast<UINT>(varlik->veri.size()));
    std::string satirlar = "Content-Type: " + std::string(varlik->tur);
    for (const YanitBasligi& b : basliklar_) {
      satirlar += "\r\n" + std::string(b.ad) + ": " + b.deger;
    }
    const std::wstring basliklar = platform::genis(satirlar);
    ortam_nesnesi_->CreateWebResourceResponse(akis.get(), 200, L"OK", basliklar.c_str(),
                                              yanit.yer());
  }
  if (yanit) a->put_Response(yanit.get());
  return S_OK;
}

HRESULT WebView2Pencere::ileti_geldi(wv::ICoreWebView2WebMessageReceivedEventArgs* a) {
  // Only the program's own pages speak to the bridge.
  LPWSTR kaynak_metni = nullptr;
  if (FAILED(a->get_Source(&kaynak_metni))) return S_OK;
  if (!al_ve_birak(kaynak_metni).starts_with(koken)) return S_OK;
  LPWSTR metin = nullptr;
  if (FAILED(a->TryGetWebMessageAsString(&metin)) || !kanal_) {
    CoTaskMemFree(metin);
    return S_OK;
  }
  const std::string mesaj = al_ve_birak(metin);

  // The page numbers its messages; the answer goes back with the same number. A message without
  // one (the page's "ready") wants no answer, and neither does one the JSON reader refuses (too
  // deep to be read safely, or no JSON at all): it has no number to trust. The bridge still gets
  // it and refuses it with its own reader.
  std::uint64_t no = 0;
  if (const auto okunan = json_oku(mesaj); okunan && okunan->is_object()) {
    if (auto n = okunan->find("no"); n != okunan->end() && n->is_number_unsigned()) {
      no = n->get<std::uint64_t>();
    }
  }
  const std::uint64_t kusak = sayfa_kusagi_;
  kanal_->mesaj_al(mesaj, [this, no, kusak](std::string cevap) {
    if (no == 0 || kusak != sayfa_kusagi_ || !gorunum_) return;
    const std::string zarf = "{\"no\":" + std::to_string(no) + ",\"cevap\":" + cevap + "}";
    gorunum_->PostWebMessageAsJson(platform::genis(zarf).c_str());
  });
  return S_OK;
}

// The pages may move only among the program's own pages; everything else is refused.
HRESULT WebView2Pencere::gezinme_basliyor(wv::ICoreWebView2NavigationStartingEventArgs* a) {
  LPWSTR adres_metni = nullptr;
  a->get_Uri(&adres_metni);
  const std::string adres = al_ve_birak(adres_metni);
  if (!adres.starts_with(koken) && adres != "about:blank") return a->put_Cancel(TRUE);
  ++sayfa_kusagi_;
  if (kanal_) kanal_->sayfa_yukleniyor();
  return S_OK;
}

void WebView2Pencere::sinirlari_ayarla() {
  HWND h = hwnd_.load();
  if (!h || !denetleyici_) return;
  RECT alan{};
  GetClientRect(h, &alan);
  if (ayarlar_.boyutlanabilir && !IsZoomed(h)) {
    const int bant = olcekle(kenar_kalinligi, dpi());
    InflateRect(&alan, -bant, -bant);
  }
  denetleyici_->put_Bounds(alan);
}

void WebView2Pencere::kuyrugu_isle() {
  std::deque<std::function<void()>> isler;
  {
    std::lock_guard kilitli(kuyruk_kilidi_);
    isler.swap(kuyruk_);
    bekleyen_ileti_ = false;
  }
  for (auto& is : isler) is();
}

LRESULT CALLBACK WebView2Pencere::pencere_islemi(HWND h, UINT ileti, WPARAM w, LPARAM l) {
  if (ileti == WM_NCCREATE) {
    auto* olusum = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(olusum->lpCreateParams));
  }
  auto* p = reinterpret_cast<WebView2Pencere*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!p) return DefWindowProcW(h, ileti, w, l);
  return p->ileti_isle(h, ileti, w, l);
}

LRESULT WebView2Pencere::ileti_isle(HWND h, UINT ileti, WPARAM w, LPARAM l) {
  switch (ileti) {
    case is_iletisi:
      kuyrugu_isle();
      return 0;
    case WM_NCCALCSIZE:
      // The whole window is client area: no system frame or title bar is drawn. Both forms of
      // the message count: the one sent while the window is made asks with a bare rectangle.
      if (!ayarlar_.cerceveli) return 0;
      break;
    case WM_NCHITTEST: {
      if (!ayarlar_.boyutlanabilir || IsZoomed(h)) return HTCLIENT;
      POINT nokta{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      ScreenToClient(h, &nokta);
      RECT alan{};
      GetClientRect(h, &alan);
      return kenar_vurusu(kenar_bul(nokta.x, nokta.y, alan.right, alan.bottom,
                                    olcekle(kenar_kalinligi, dpi())));
    }
    case WM_GETMINMAXINFO: {
      auto* sinir = reinterpret_cast<MINMAXINFO*>(l);
      const UINT d = GetDpiForWindow(h);
      if (ayarlar_.en_az_genislik && ayarlar_.en_az_yukseklik) {
        sinir->ptMinTrackSize.x = olcekle(*ayarlar_.en_az_genislik, d);
        sinir->ptMinTrackSize.y = olcekle(*ayarlar_.en_az_yukseklik, d);
      }
      // A window without a caption would cover the task bar when maximised: keep it to the work
      // area of its monitor.
      MONITORINFO ekran{};
      ekran.cbSize = sizeof ekran;
      if (GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &ekran)) {
        sinir->ptMaxPosition.x = ekran.rcWork.left - ekran.rcMonitor.left;
        sinir->ptMaxPosition.y = ekran.rcWork.top - ekran.rcMonitor.top;
        sinir->ptMaxSize.x = ekran.rcWork.right - ekran.rcWork.left;
        sinir->ptMaxSize.y = ekran.rcWork.bottom - ekran.rcWork.top;
      }
      return 0;
    }
    case WM_SIZE:
      if (denetleyici_) {
        // A minimised web view need not draw.
        denetleyici_->put_IsVisible(w != SIZE_MINIMIZED);
        if (w != SIZE_MINIMIZED) sinirlari_ayarla();
      }
      if (kanal_) kanal_->boyut_degisti();
      return 0;
    case WM_MOVE:
      if (denetleyici_) denetleyici_->NotifyParentWindowPositionChanged();
      return 0;
    case WM_DPICHANGED: {
      const RECT* onerilen = reinterpret_cast<const RECT*>(l);
      SetWindowPos(h, nullptr, onerilen->left, onerilen->top, onerilen->right - onerilen->left,
                   onerilen->bottom - onerilen->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      if (denetleyici_ && ayarlar_.gorunur) {
        denetleyici_->MoveFocus(wv::COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      }
      return 0;
    case WM_DESTROY: {
      {
        std::lock_guard kilitli(kuyruk_kilidi_);
        hwnd_ = nullptr;
        kuyruk_.clear();
      }
      if (denetleyici_) denetleyici_->Close();
      gorunum_.sifirla();
      denetleyici_.sifirla();
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(h, ileti, w, l);
}

}  // namespace

Sonuc<std::unique_ptr<Pencere>> pencere_olustur(const PencereAyarlari& ayarlar,
                                                const PencereOrtami& ortam) {
  auto pencere = std::make_unique<WebView2Pencere>(ayarlar, ortam);
  if (Bos olustu = pencere->olustur(); !olustu) return Beklenmeyen(olustu.error());
  return pencere;
}

}  // namespace velto
