// A stand-in for Microsoft's WebView2Loader.dll and the runtime behind it, built beside the window
// host's test program. It implements the interfaces the host uses (declared once, in the host's
// own header) well enough to record what the host asks for and to hand it the runtime's events;
// its answers come asynchronously through the thread's message loop, as the real runtime's do.
#define SAHTE_YUKLEYICI_YAPILIYOR
#include "sahte_yukleyici.hpp"

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/windows/webview2_arayuzleri.hpp"

namespace wv = velto::webview2;

namespace {

// Turns the host's UTF-16 into UTF-8 for the log. With -1 as the length, both calls count the
// terminating NUL, so L"ağ" gives n = 4 (one byte, two bytes, NUL) and a string of 3. A null
// pointer becomes "(yok)", which keeps "not given" apart from an empty string in the log.
std::string utf8(const wchar_t* metin) {
  if (!metin) return "(yok)";
  const int n = WideCharToMultiByte(CP_UTF8, 0, metin, -1, nullptr, 0, nullptr, nullptr);
  // A failed conversion answers 0; the test keeps the size from going to -1 and leaves an empty
  // string.
  std::string sonuc(n > 0 ? n - 1 : 0, '\0');
  // The NUL written by this call lands on the string's own terminator, one past its last
  // character. For n = 1 the text is empty and there is nothing to convert.
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, metin, -1, sonuc.data(), n, nullptr, nullptr);
  return sonuc;
}

std::string kayitlar;
void kaydet(const std::string& satir) {
  kayitlar += satir;
  kayitlar += '\n';
}

// Strings handed out through an LPWSTR* come from the COM task allocator, because by COM
// convention the receiver frees them with CoTaskMemFree; memory from new would not match that. The
// extra character is the terminator: L"GET" takes (3 + 1) * 2 = 8 bytes. Null when the allocation
// fails.
LPWSTR kopya(const std::wstring& metin) {
  const std::size_t bayt = (metin.size() + 1) * sizeof(wchar_t);
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc(bayt));
  if (p) std::memcpy(p, metin.c_str(), bayt);
  return p;
}

// Answers later, from the message loop of the thread that asked.
std::deque<std::function<void()>> sonraki_isler;
// Made by the first call to sonra and reused afterwards. A window's messages go to the thread that
// created it, so that first call decides which thread's loop runs the queued jobs.
HWND ileti_penceresi = nullptr;
// Lies in the WM_APP range, which Windows leaves to applications for private messages.
constexpr UINT is_iletisi = WM_APP + 7;

// Runs the queued jobs. One message empties the whole queue, including jobs added by the jobs it
// runs, so a later message may find nothing left and simply return 0: with two jobs queued and two
// messages posted, the first message runs both.
LRESULT CALLBACK ileti_islemi(HWND h, UINT ileti, WPARAM w, LPARAM l) {
  if (ileti != is_iletisi) return DefWindowProcW(h, ileti, w, l);
  while (!sonraki_isler.empty()) {
    // The job leaves the queue before it runs. A job calls into the host, which may queue more
    // work or pump messages; were it still at the front, a nested pass through this loop would run
    // it a second time.
    auto is = std::move(sonraki_isler.front());
    sonraki_isler.pop_front();
    is();
  }
  return 0;
}

// Queues a job and posts a message to wake the loop; the job is not run here. The caller therefore
// returns to the host before its completion handler is called, and nothing is answered until the
// thread dispatches messages.
void sonra(std::function<void()> is) {
  if (!ileti_penceresi) {
    WNDCLASSW sinif{};
    sinif.lpfnWndProc = &ileti_islemi;
    sinif.hInstance = GetModuleHandleW(nullptr);
    sinif.lpszClassName = L"SahteWebView2Iletileri";
    RegisterClassW(&sinif);
    // HWND_MESSAGE makes a message-only window: it is not shown and gets no broadcasts, but posted
    // messages reach it through the ordinary loop.
    ileti_penceresi = CreateWindowW(L"SahteWebView2Iletileri", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, sinif.hInstance, nullptr);
  }
  sonraki_isler.push_back(std::move(is));
  PostMessageW(ileti_penceresi, is_iletisi, 0, 0);
}

// Reference counting and IUnknown for the stand-in's objects.
template <class Arayuz>
class Nesne : public Arayuz {
 public:
  // Release deletes through this base, so the destructor must be virtual for the derived objects
  // to give back the references they hold.
  virtual ~Nesne() = default;
  // Answers for IUnknown alone, even when asked for the object's own interface. A request for
  // another identity sets the result to null and gets E_NOINTERFACE, as COM asks.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID kimlik, void** nesne) override {
    if (!nesne) return E_POINTER;
    if (!IsEqualIID(kimlik, IID_IUnknown)) {
      *nesne = nullptr;
      return E_NOINTERFACE;
    }
    *nesne = static_cast<IUnknown*>(this);
    // The pointer handed out carries its own reference, which the caller has to release.
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++sayac_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because the member is gone once the object has deleted itself.
    const ULONG kalan = --sayac_;
    if (kalan == 0) delete this;
    return kalan;
  }

 private:
  // Starts at 1: whoever calls new owns the first reference and needs no AddRef. In sahte_ileti,
  // for example, the object is made with 1, the handler may raise and lower the count, and the
  // closing Release brings it to 0 and deletes it, unless the handler kept a reference.
  std::atomic<ULONG> sayac_{1};
};

// A handler the host registered, kept with a reference.
template <class T>
struct Tutulan {
  // Owned while set. There is no destructor here, so the struct that holds a Tutulan must call
  // ata(nullptr) before it goes, as Gorunum and KaynakArgumanlari do.
  T* p = nullptr;
  // Takes the new reference before dropping the old one. If the same object is set again with a
  // count of 1, it goes to 2 and back to 1; the other order would reach 0 and destroy it. Null
  // empties the slot, and emptying an empty slot does nothing.
  void ata(T* yeni) {
    if (yeni) yeni->AddRef();
    if (p) p->Release();
    p = yeni;
  }
};

// Ends a method declaration with a body that refuses the call. It leaves output parameters
// untouched, so a caller has to look at the HRESULT first. These calls do not show in the log
// either.
#define YOK override { return E_NOTIMPL; }

// The response as plain data. CreateWebResourceResponse fills the fields directly and
// sahte_kaynak_iste reads them directly; through the interface only the status code can be read.
struct Yanit final : Nesne<wv::ICoreWebView2WebResourceResponse> {
  int durum = 0;
  std::wstring neden, basliklar;
  std::vector<unsigned char> govde;
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) YOK
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) YOK
  HRESULT STDMETHODCALLTYPE get_Headers(wv::ICoreWebView2HttpResponseHeaders**) YOK
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* d) override {
    *d = durum;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int) YOK
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR*) YOK
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) YOK
};

// The request the host's handler looks at: the address comes from the test, the method is GET each
// time. Each getter hands out a fresh copy that the caller has to free.
struct Istek final : Nesne<wv::ICoreWebView2WebResourceRequest> {
  std::wstring adres;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = kopya(adres);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) YOK
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* y) override {
    *y = kopya(L"GET");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) YOK
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) YOK
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) YOK
  HRESULT STDMETHODCALLTYPE get_Headers(wv::ICoreWebView2HttpRequestHeaders**) YOK
};

// Carries one resource request to the host and its answer back. It owns the request through the
// reference that new gave it, and the response through the one taken in put_Response.
struct KaynakArgumanlari final : Nesne<wv::ICoreWebView2WebResourceRequestedEventArgs> {
  Istek* istek = new Istek();
  Tutulan<wv::ICoreWebView2WebResourceResponse> yanit;
  ~KaynakArgumanlari() override {
    istek->Release();
    yanit.ata(nullptr);
  }
  HRESULT STDMETHODCALLTYPE get_Request(wv::ICoreWebView2WebResourceRequest** r) override {
    // The host gets a reference of its own, so its Release does not take away the one the
    // destructor gives back.
    istek->AddRef();
    *r = istek;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(wv::ICoreWebView2WebResourceResponse**) YOK
  HRESULT STDMETHODCALLTYPE put_Response(wv::ICoreWebView2WebResourceResponse* r) override {
    // Keeps the response alive after the host releases its own reference. A second put_Response in
    // the same event replaces the first.
    yanit.ata(r);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral**) YOK
  HRESULT STDMETHODCALLTYPE get_ResourceContext(wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT* c) override {
    *c = wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
    return S_OK;
  }
};

// Carries one page message. The host learns the sender only from kaynak, so a test can play a
// foreign origin by naming another address there.
struct IletiArgumanlari final : Nesne<wv::ICoreWebView2WebMessageReceivedEventArgs> {
  std::wstring kaynak, metin;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* s) override {
    *s = kopya(kaynak);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR*) YOK
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* m) override {
    *m = kopya(metin);
    return S_OK;
  }
};

struct GezinmeArgumanlari final : Nesne<wv::ICoreWebView2NavigationStartingEventArgs> {
  std::wstring adres;
  // Stays FALSE unless the handler calls put_Cancel, so a handler that does nothing lets the
  // navigation through.
  BOOL iptal = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override {
    *u = kopya(adres);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(wv::ICoreWebView2HttpRequestHeaders**) YOK
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* c) override {
    *c = iptal;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL c) override {
    iptal = c;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64*) YOK
};

struct YeniPencereArgumanlari final : Nesne<wv::ICoreWebView2NewWindowRequestedEventArgs> {
  std::wstring adres;
  // Set by the handler through put_Handled and read back by sahte_yeni_pencere after the handler
  // returns.
  BOOL islendi = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override {
    *u = kopya(adres);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(wv::ICoreWebView2*) YOK
  HRESULT STDMETHODCALLTYPE get_NewWindow(wv::ICoreWebView2**) YOK
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL h) override {
    islendi = h;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* h) override {
    *h = islendi;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral**) YOK
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(wv::ICoreWebView2WindowFeatures**) YOK
};

struct IzinArgumanlari final : Nesne<wv::ICoreWebView2PermissionRequestedEventArgs> {
  // The default state stands until the handler calls put_State, so sahte_izin can tell "no
  // decision" from allow and deny.
  wv::COREWEBVIEW2_PERMISSION_STATE durum = wv::COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* u) override {
    *u = kopya(L"https://velto.uygulama/index.html");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(wv::COREWEBVIEW2_PERMISSION_KIND* k) override {
    *k = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE get_State(wv::COREWEBVIEW2_PERMISSION_STATE* s) override {
    *s = durum;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(wv::COREWEBVIEW2_PERMISSION_STATE s) override {
    durum = s;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral**) YOK
};

// Records the settings without storing them: each setter writes a log line and the getters are
// refused. Separate objects from get_Settings therefore behave alike.
struct Ayarlar final : Nesne<wv::ICoreWebView2Settings> {
// Makes the getter and setter for one setting. #ad turns the name into text, so
// put_AreDevToolsEnabled(FALSE) logs "settings.put_AreDevToolsEnabled 0". A nonzero BOOL is logged
// as 1, whatever its value.
#define AYAR(ad)                                                     \
  HRESULT STDMETHODCALLTYPE get_##ad(BOOL*) YOK                      \
  HRESULT STDMETHODCALLTYPE put_##ad(BOOL deger) override {          \
    kaydet("settings.put_" #ad " " + std::to_string(deger ? 1 : 0)); \
    return S_OK;                                                     \
  }
  AYAR(IsScriptEnabled)
  AYAR(IsWebMessageEnabled)
  AYAR(AreDefaultScriptDialogsEnabled)
  AYAR(IsStatusBarEnabled)
  AYAR(AreDevToolsEnabled)
  AYAR(AreDefaultContextMenusEnabled)
  AYAR(AreHostObjectsAllowed)
  AYAR(IsZoomControlEnabled)
  AYAR(IsBuiltInErrorPageEnabled)
#undef AYAR
};

struct Gorunum;
// Holds no reference. It is set when a controller is made and cleared by the view's destructor;
// the sahte_ functions that deliver events start from it.
Gorunum* gorunum = nullptr;  // the one web view of the process
// Taken from the latest controller request and kept after that window is gone.
HWND ebeveyn = nullptr;

// Marks a registration made with a null handler, as in "add_WebMessageReceived (bos)", so it can
// be seen in the log.
std::string jeton_kaydi(const char* ad, IUnknown* isleyici) {
  return std::string(ad) + (isleyici ? "" : " (bos)");
}

// The web view itself: it logs what the host asks and keeps one handler for each of five events.
// Registering again for the same event replaces the earlier handler, and the tokens are fixed
// numbers, one per event. Logged calls have no further effect: Navigate, for instance, raises no
// navigation event and requests no page. Events come only from the sahte_ functions.
struct Gorunum final : Nesne<wv::ICoreWebView2> {
  Tutulan<wv::ICoreWebView2WebResourceRequestedEventHandler> kaynak;
  Tutulan<wv::ICoreWebView2WebMessageReceivedEventHandler> ileti;
  Tutulan<wv::ICoreWebView2NavigationStartingEventHandler> gezinme;
  Tutulan<wv::ICoreWebView2NewWindowRequestedEventHandler> yeni_pencere;
  Tutulan<wv::ICoreWebView2PermissionRequestedEventHandler> izin;

  // Called from both Close and the destructor, which is fine since empty slots are skipped.
  // Afterwards the sahte_ functions find no handler and give their "nobody there" answers.
  void birak() {
    kaynak.ata(nullptr);
    ileti.ata(nullptr);
    gezinme.ata(nullptr);
    yeni_pencere.ata(nullptr);
    izin.ata(nullptr);
  }
  ~Gorunum() override {
    birak();
    // A newer view may already be registered when an older one is destroyed. Without the
    // comparison, the old view's end would wipe out the pointer to the new one.
    if (gorunum == this) gorunum = nullptr;
  }

  HRESULT STDMETHODCALLTYPE get_Settings(wv::ICoreWebView2Settings** s) override {
    *s = new Ayarlar();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) YOK
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    kaydet("Navigate " + utf8(uri));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) YOK
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler* h,
                                                   wv::EventRegistrationToken* t) override {
    kaydet(jeton_kaydi("add_NavigationStarting", h));
    gezinme.ata(h);
    t->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_ContentLoading(wv::ICoreWebView2ContentLoadingEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_SourceChanged(wv::ICoreWebView2SourceChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(wv::ICoreWebView2HistoryChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(wv::ICoreWebView2ScriptDialogOpeningEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(wv::ICoreWebView2PermissionRequestedEventHandler* h,
                                                    wv::EventRegistrationToken* t) override {
    kaydet(jeton_kaydi("add_PermissionRequested", h));
    izin.ata(h);
    t->value = 2;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(wv::ICoreWebView2ProcessFailedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR, wv::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) YOK
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) YOK
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR betik,
                                          wv::ICoreWebView2ExecuteScriptCompletedHandler* h) override {
    kaydet("ExecuteScript " + utf8(betik));
    if (h) {
      // The job holds only a raw pointer, so this reference keeps the handler alive until the
      // answer is delivered; the Release after Invoke pairs with it.
      h->AddRef();
      sonra([h] {
        // Every script succeeds with the JSON text null, since no script is really run.
        h->Invoke(S_OK, L"null");
        h->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, wv::ICoreWebView2CapturePreviewCompletedHandler*) YOK
  HRESULT STDMETHODCALLTYPE Reload() YOK
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR m) override {
    // The method's name goes in front of the text, so a test can tell a JSON message from a string
    // one.
    kaydet("PostWebMessageAsJson " + utf8(m));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR m) override {
    kaydet("PostWebMessageAsString " + utf8(m));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(wv::ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   wv::EventRegistrationToken* t) override {
    kaydet(jeton_kaydi("add_WebMessageReceived", h));
    ileti.ata(h);
    t->value = 3;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, wv::ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) YOK
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32*) YOK
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE GoBack() YOK
  HRESULT STDMETHODCALLTYPE GoForward() YOK
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, wv::ICoreWebView2DevToolsProtocolEventReceiver**) YOK
  HRESULT STDMETHODCALLTYPE Stop() YOK
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(wv::ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   wv::EventRegistrationToken* t) override {
    kaydet(jeton_kaydi("add_NewWindowRequested", h));
    yeni_pencere.ata(h);
    t->value = 4;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(wv::ICoreWebView2DocumentTitleChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) YOK
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) YOK
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) YOK
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() YOK
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(wv::ICoreWebView2ContainsFullScreenElementChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(wv::ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     wv::EventRegistrationToken* t) override {
    kaydet(jeton_kaydi("add_WebResourceRequested", h));
    kaynak.ata(h);
    t->value = 5;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      LPCWSTR uri, wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT baglam) override {
    kaydet("AddWebResourceRequestedFilter " + utf8(uri) + " " + std::to_string(baglam));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT) YOK
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(wv::ICoreWebView2WindowCloseRequestedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(wv::EventRegistrationToken) YOK
};

struct Denetleyici final : Nesne<wv::ICoreWebView2Controller> {
  // The controller's own reference to the view, handed over by Ortam and given back in the
  // destructor. It is set before the host sees the controller, which get_CoreWebView2 relies on.
  Gorunum* g = nullptr;
  ~Denetleyici() override {
    if (g) g->Release();
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) YOK
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL gorunur) override {
    kaydet("put_IsVisible " + std::to_string(gorunur ? 1 : 0));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) YOK
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    // Logs the edges, not a width and height: a 1360 by 799 client area with a band of 6 on each
    // side gives "put_Bounds 6,6,1354,793".
    kaydet("put_Bounds " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) YOK
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) YOK
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(wv::ICoreWebView2ZoomFactorChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT, double) YOK
  HRESULT STDMETHODCALLTYPE MoveFocus(wv::COREWEBVIEW2_MOVE_FOCUS_REASON neden) override {
    kaydet("MoveFocus " + std::to_string(neden));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(wv::ICoreWebView2MoveFocusRequestedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_GotFocus(wv::ICoreWebView2FocusChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_GotFocus(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_LostFocus(wv::ICoreWebView2FocusChangedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_LostFocus(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(wv::ICoreWebView2AcceleratorKeyPressedEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(wv::EventRegistrationToken) YOK
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND*) YOK
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) YOK
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  // Drops the handlers but not the view, which lives until its last reference is released. Events
  // sent between the two find empty slots.
  HRESULT STDMETHODCALLTYPE Close() override {
    kaydet("Close");
    // A closed web view lets go of the host's handlers, as the runtime does.
    if (g) g->birak();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(wv::ICoreWebView2** c) override {
    g->AddRef();
    *c = g;
    return S_OK;
  }
};

// Stays in force for later creations until sahte_ortam_hatasi sets another code; using it does not
// reset it. A test that sets a failure has to put S_OK back, or the next one inherits it.
HRESULT sonraki_ortam_hatasi = S_OK;

// The environment makes controllers and responses. A controller is answered through the message
// loop, a response at once.
struct Ortam final : Nesne<wv::ICoreWebView2Environment> {
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND ust, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) override {
    kaydet("CreateCoreWebView2Controller");
    // Noted right away, before the controller exists.
    ebeveyn = ust;
    // Keeps the handler alive while the job waits in the queue.
    h->AddRef();
    sonra([h] {
      auto* d = new Denetleyici();
      // The reference from new passes to the controller, so the view is not released here.
      d->g = new Gorunum();
      // Set before Invoke, so events can already be delivered while the host is still inside its
      // completion handler.
      gorunum = d->g;
      h->Invoke(S_OK, d);
      // Gives up the creator's reference. If the host took none during Invoke, the controller and
      // its view are destroyed here and gorunum is null again.
      d->Release();
      h->Release();
    });
    return S_OK;
  }
  // Reads the whole body while the host is still in the call, so the response does not need the
  // stream later. Null reason or header text becomes an empty string.
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* icerik, int durum, LPCWSTR neden,
                                                      LPCWSTR basliklar,
                                                      wv::ICoreWebView2WebResourceResponse** y) override {
    auto* yanit = new Yanit();
    yanit->durum = durum;
    yanit->neden = neden ? neden : L"";
    yanit->basliklar = basliklar ? basliklar : L"";
    if (icerik) {
      unsigned char parca[4096];
      ULONG okunan = 0;
      // A stream may report its end as success with fewer bytes or none, so the byte count ends
      // the loop as well as a failure does. A body of 5000 bytes comes as 4096, then 904, then 0.
      // Bytes are appended by count, so a NUL inside does not cut the body.
      while (SUCCEEDED(icerik->Read(parca, sizeof parca, &okunan)) && okunan > 0) {
        yanit->govde.insert(yanit->govde.end(), parca, parca + okunan);
      }
    }
    *y = yanit;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* s) override {
    *s = kopya(L"123.0.2420.47");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(wv::ICoreWebView2NewBrowserVersionAvailableEventHandler*, wv::EventRegistrationToken*) YOK
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(wv::EventRegistrationToken) YOK
};

#undef YOK

}  // namespace

// The loader's entry point, exported under the name the real DLL uses. The HRESULT returned here
// says only that the request was accepted; the environment or the failure comes later through the
// handler, from the message loop.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR tarayici_klasoru, PCWSTR veri_klasoru, wv::ICoreWebView2EnvironmentOptions* secenekler,
    wv::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* isleyici) {
  // Logged before the handler is checked, so a refused call shows too. A null browser folder reads
  // "browser=(yok)".
  kaydet("CreateCoreWebView2EnvironmentWithOptions browser=" + utf8(tarayici_klasoru) +
         " data=" + utf8(veri_klasoru) + " options=" + (secenekler ? "var" : "yok"));
  if (!isleyici) return E_POINTER;
  // Copied into the job now, so a test that changes the code while the answer is pending does not
  // alter this request.
  const HRESULT hata = sonraki_ortam_hatasi;
  isleyici->AddRef();
  sonra([isleyici, hata] {
    if (FAILED(hata)) {
      // A failed creation passes a null environment with the code, so the handler must check the
      // code first.
      isleyici->Invoke(hata, nullptr);
    } else {
      auto* o = new Ortam();
      isleyici->Invoke(S_OK, o);
      o->Release();
    }
    isleyici->Release();
  });
  return S_OK;
}

// Meant to be called twice: with null to learn the length, then with a buffer of that size. No
// terminator is written. If the log is "Close\n" and boyut is 4, "Clos" is copied and the answer
// is 6.
SAHTE_API int sahte_kayitlar(char* hedef, int boyut) {
  const int uzunluk = static_cast<int>(kayitlar.size());
  if (hedef && boyut > 0) std::memcpy(hedef, kayitlar.data(), std::min(boyut, uzunluk));
  return uzunluk;
}

SAHTE_API void sahte_kayitlari_sil() { kayitlar.clear(); }

SAHTE_API void sahte_ortam_hatasi(HRESULT kod) { sonraki_ortam_hatasi = kod; }

// Plays one resource request: it calls the host's handler directly and returns what was put into
// the event. The answer must be set before the handler returns, as deferrals are refused. The
// address must not be null.
SAHTE_API const SahteYanit* sahte_kaynak_iste(const wchar_t* adres) {
  static Yanit* son = nullptr;
  static SahteYanit ozet{};
  // The previous response is released only now, which is why its strings and body stay readable
  // until this call. Pointers kept from an earlier answer end here.
  if (son) son->Release();
  son = nullptr;
  // The answer when there is no view, no handler or no response: status -1, empty texts and no
  // body.
  ozet = SahteYanit{-1, L"", L"", nullptr, 0};
  if (!gorunum || !gorunum->kaynak.p) return &ozet;
  auto* a = new KaynakArgumanlari();
  a->istek->adres = adres;
  gorunum->kaynak.p->Invoke(gorunum, a);
  if (a->yanit.p) {
    son = static_cast<Yanit*>(a->yanit.p);
    // The event object drops its reference when it is released below. This one keeps the response
    // alive, since ozet only points into its strings and bytes.
    son->AddRef();
    ozet = SahteYanit{son->durum, son->neden.c_str(), son->basliklar.c_str(), son->govde.data(),
                      son->govde.size()};
  }
  a->Release();
  return &ozet;
}

// E_FAIL means there was no view or no handler; otherwise the handler's own code comes back. Both
// texts must be non-null.
SAHTE_API HRESULT sahte_ileti(const wchar_t* kaynak, const wchar_t* metin) {
  if (!gorunum || !gorunum->ileti.p) return E_FAIL;
  auto* a = new IletiArgumanlari();
  a->kaynak = kaynak;
  a->metin = metin;
  const HRESULT kod = gorunum->ileti.p->Invoke(gorunum, a);
  a->Release();
  return kod;
}

// FALSE also comes back when there is no view or handler, so the answer alone does not prove that
// the host let the navigation through.
SAHTE_API BOOL sahte_gezinme(const wchar_t* adres) {
  if (!gorunum || !gorunum->gezinme.p) return FALSE;
  auto* a = new GezinmeArgumanlari();
  a->adres = adres;
  gorunum->gezinme.p->Invoke(gorunum, a);
  // Read before the Release, which normally destroys the event object.
  const BOOL iptal = a->iptal;
  a->Release();
  return iptal;
}

// As with navigation, FALSE covers both "not handled" and "no handler registered".
SAHTE_API BOOL sahte_yeni_pencere(const wchar_t* adres) {
  if (!gorunum || !gorunum->yeni_pencere.p) return FALSE;
  auto* a = new YeniPencereArgumanlari();
  a->adres = adres;
  gorunum->yeni_pencere.p->Invoke(gorunum, a);
  const BOOL islendi = a->islendi;
  a->Release();
  return islendi;
}

// Answers -1 when there is no view or handler, which lies outside the states a host can set and so
// stays distinct from the default.
SAHTE_API int sahte_izin() {
  if (!gorunum || !gorunum->izin.p) return -1;
  auto* a = new IzinArgumanlari();
  gorunum->izin.p->Invoke(gorunum, a);
  const int durum = a->durum;
  a->Release();
  return durum;
}

SAHTE_API HWND sahte_ebeveyn() { return ebeveyn; }
