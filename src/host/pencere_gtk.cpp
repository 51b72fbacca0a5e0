// The window host on GTK 3 + WebKitGTK 4.1.

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "host/iz.hpp"
#include "host/pencere.hpp"
#include "host/varliklar.hpp"
#include "shell/sabitler.hpp"

namespace velto {

namespace {

// Pages live under one origin of a scheme of their own, served from the embedded files.
constexpr const char* sema = "velto";
// The closing slash matters to the prefix tests in `sema_istegi` and `karar_ver`: without it, a
// host whose name merely begins with uygulama would match too.
constexpr std::string_view koken = "velto://uygulama/";

// Width of the band along the border of the frameless launcher window that resizes it.
constexpr int kenar_kalinligi = 6;

// Whether this display's OpenGL is drawn by the processor (Mesa's llvmpipe or softpipe, as under
// Xvfb or on a machine without a graphics driver). WebKit names every WebGL renderer "Apple GPU"
// to the page, so the pages' frame budget cannot tell a software renderer by its name; the host
// asks the same GL the web process draws with, on a throwaway context of a small window of its
// own that is never shown.
bool yazilim_gl_mi() {
  GtkWidget* deneme = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_realize(deneme);
  std::string renderer;
  GError* hata = nullptr;
  GdkGLContext* gl = gdk_window_create_gl_context(gtk_widget_get_window(deneme), &hata);
  if (gl && gdk_gl_context_realize(gl, &hata)) {
    gdk_gl_context_make_current(gl);
    if (const auto* ad = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = ad;
    gdk_gl_context_clear_current();
  }
  if (hata) g_error_free(hata);
  if (gl) g_object_unref(gl);
  gtk_widget_destroy(deneme);
  return renderer.find("llvmpipe") != std::string::npos ||
         renderer.find("softpipe") != std::string::npos ||
         renderer.find("Software") != std::string::npos;
}

// `dugmeye_basildi` returns before calling this for `yok`, so the shared return at the end is
// reached only for `guneybati`.
GdkWindowEdge gdk_kenari(Kenar k) {
  switch (k) {
    case Kenar::kuzey: return GDK_WINDOW_EDGE_NORTH;
    case Kenar::guney: return GDK_WINDOW_EDGE_SOUTH;
    case Kenar::dogu: return GDK_WINDOW_EDGE_EAST;
    case Kenar::bati: return GDK_WINDOW_EDGE_WEST;
    case Kenar::kuzeydogu: return GDK_WINDOW_EDGE_NORTH_EAST;
    case Kenar::kuzeybati: return GDK_WINDOW_EDGE_NORTH_WEST;
    case Kenar::guneydogu: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case Kenar::guneybati:
    case Kenar::yok: break;
  }
  return GDK_WINDOW_EDGE_SOUTH_WEST;
}

// Cursor names as CSS spells them. The null for `yok` makes `fare_oynadi` take the resize cursor
// off again.
const char* imlec_adi(Kenar k) {
  switch (k) {
    case Kenar::kuzey: return "n-resize";
    case Kenar::guney: return "s-resize";
    case Kenar::dogu: return "e-resize";
    case Kenar::bati: return "w-resize";
    case Kenar::kuzeydogu: return "ne-resize";
    case Kenar::kuzeybati: return "nw-resize";
    case Kenar::guneydogu: return "se-resize";
    case Kenar::guneybati: return "sw-resize";
    case Kenar::yok: break;
  }
  return nullptr;
}

// The trace of a page served: its path and the headers as the response object holds them, read
// back from it, so the trace shows what WebKit was given; "csp" repeats the policy.
nlohmann::ordered_json gonderilen_basliklar(const char* yol, SoupMessageHeaders* basliklar) {
  nlohmann::ordered_json ayrinti;
  ayrinti["yol"] = yol;
  ayrinti["bulundu"] = true;
  nlohmann::ordered_json tablo = nlohmann::ordered_json::object();
  soup_message_headers_foreach(
      basliklar,
      [](const char* ad, const char* deger, gpointer veri) {
        (*static_cast<nlohmann::ordered_json*>(veri))[ad] = deger;
      },
      &tablo);
  if (tablo.contains("Content-Security-Policy")) ayrinti["csp"] = tablo["Content-Security-Policy"];
  ayrinti["basliklar"] = std::move(tablo);
  return ayrinti;
}

class GtkPencere final : public Pencere {
 public:
  GtkPencere(const PencereAyarlari& ayarlar, const PencereOrtami& ortam)
      : ayarlar_(ayarlar), ortam_(ortam), basliklar_(sayfa_basliklari()) {}

  // The idle source goes first because it points at this object; tasks still queued are dropped
  // unrun. Destroying the window then fires `yok_edildi`, so the remaining members must still be
  // alive at that point.
  ~GtkPencere() override {
    {
      std::lock_guard kilitli(kuyruk_kilidi_);
      if (bekleyen_kaynak_ != 0) g_source_remove(bekleyen_kaynak_);
      kuyruk_.clear();
    }
    if (pencere_) gtk_widget_destroy(pencere_);
    if (son_basis_) gdk_event_free(son_basis_);
    if (baglam_) g_object_unref(baglam_);
  }

  Bos olustur();

  int calistir(SayfaKanali& kanal) override {
    // Set before the load begins, so that `yukleme_degisti` can already report the new document to
    // the bridge.
    kopru_ = &kanal;
    const std::string adres = std::string(koken) + std::string(ayarlar_.sayfa);
    webkit_web_view_load_uri(gorunum_, adres.c_str());
    if (ayarlar_.gorunur) {
      gtk_widget_show_all(pencere_);
      gtk_widget_grab_focus(GTK_WIDGET(gorunum_));
      gtk_window_present(GTK_WINDOW(pencere_));
    }
    // Tells `dongu_bitir` and `yok_edildi` that there is a loop to quit; GTK reports a critical
    // error when `gtk_main_quit` is called without one.
    calisiyor_ = true;
    gtk_main();
    calisiyor_ = false;
    // From here on `ileti_geldi` answers page messages with an error, and the size and load
    // handlers stay silent.
    kopru_ = nullptr;
    return kod_;
  }

  void dongu_bitir(int kod) override {
    kod_ = kod;
    if (calisiyor_) gtk_main_quit();
  }

  // One idle source serves the whole queue: three calls before the loop gets to it add one source
  // and run in order. The id is stored under the lock that `kuyrugu_isle` also takes, so the
  // callback cannot clear it before it has been written.
  void ana_iplige_gonder(std::function<void()> is) override {
    std::lock_guard kilitli(kuyruk_kilidi_);
    kuyruk_.push_back(std::move(is));
    if (bekleyen_kaynak_ == 0) bekleyen_kaynak_ = g_idle_add(&GtkPencere::kuyrugu_isle, this);
  }

  void betik_calistir(const std::string& betik) override {
    // A posted event can still arrive after the window was destroyed, when there is no web view
    // left.
    if (!gorunum_) return;
    webkit_web_view_evaluate_javascript(gorunum_, betik.c_str(), static_cast<gssize>(betik.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // Asks for closing the way a title bar's button does. No handler here intercepts the request, so
  // GTK destroys the window and `yok_edildi` ends the loop.
  void kapat() override {
    if (pencere_) gtk_window_close(GTK_WINDOW(pencere_));
  }
  void kucult() override {
    if (pencere_) gtk_window_iconify(GTK_WINDOW(pencere_));
  }
  void geri_getir() override {
    if (pencere_) gtk_window_deiconify(GTK_WINDOW(pencere_));
  }
  void odakla() override {
    if (pencere_) gtk_window_present_with_time(GTK_WINDOW(pencere_), GDK_CURRENT_TIME);
  }
  void ekrani_kapla() override {
    if (!pencere_ || !ayarlar_.buyutulebilir) return;
    // `buyuk_` follows the reported window state and not these calls, so the toggle is also right
    // after the window was maximised by other means.
    if (buyuk_) {
      gtk_window_unmaximize(GTK_WINDOW(pencere_));
    } else {
      gtk_window_maximize(GTK_WINDOW(pencere_));
    }
  }
  void surukle() override {
    // The page asks after its own mouse-down handler ran; the press that started it is the last
    // one the web view received, and its button is still held.
    if (!pencere_ || !son_basis_ || son_basis_->button.button != GDK_BUTTON_PRIMARY) return;
    // The window manager takes over the drag and needs the screen position, button and time of the
    // original press to tie it to the button still held.
    const GdkEventButton& b = son_basis_->button;
    gtk_window_begin_move_drag(GTK_WINDOW(pencere_), static_cast<gint>(b.button),
                               static_cast<gint>(b.x_root), static_cast<gint>(b.y_root), b.time);
  }
  bool kucuk_mu() const override { return kucuk_; }

 private:
  static gboolean kuyrugu_isle(gpointer veri) {
    auto* p = static_cast<GtkPencere*>(veri);
    std::deque<std::function<void()>> isler;
    {
      std::lock_guard kilitli(p->kuyruk_kilidi_);
      // Tasks are taken out under the lock but run without it, so one may call `ana_iplige_gonder`
      // without blocking on this mutex. With the id back at 0, such a call schedules a new source,
      // and its task runs in a later pass.
      isler.swap(p->kuyruk_);
      p->bekleyen_kaynak_ = 0;
    }
    for (auto& is : isler) is();
    // Removes this source from the loop, matching the id cleared above.
    return G_SOURCE_REMOVE;
  }

  static void sema_istegi(WebKitURISchemeRequest* istek, gpointer veri);
  static gboolean ileti_geldi(WebKitUserContentManager*, JSCValue* deger,
                              WebKitScriptMessageReply* yanit, gpointer veri);
  static void yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer veri);
  static gboolean karar_ver(WebKitWebView*, WebKitPolicyDecision* karar,
                            WebKitPolicyDecisionType tur, gpointer);
  static gboolean izin_istendi(WebKitWebView*, WebKitPermissionRequest* istek, gpointer);
  static gboolean dugmeye_basildi(GtkWidget* gorunum, GdkEventButton* olay, gpointer veri);
  static gboolean fare_oynadi(GtkWidget* gorunum, GdkEventMotion* olay, gpointer veri);
  static gboolean durum_degisti(GtkWidget*, GdkEventWindowState* olay, gpointer veri);
  static gboolean yapilandirildi(GtkWidget*, GdkEventConfigure* olay, gpointer veri);
  static void yok_edildi(GtkWidget*, gpointer veri);

  // Takes coordinates relative to the web view, the window's only child. A fixed-size or maximised
  // window has no band, so presses at its border go to the page.
  Kenar kenar(double x, double y) const {
    if (!ayarlar_.boyutlanabilir || buyuk_) return Kenar::yok;
    GtkAllocation alan;
    gtk_widget_get_allocation(GTK_WIDGET(gorunum_), &alan);
    return kenar_bul(x, y, alan.width, alan.height, kenar_kalinligi);
  }

  PencereAyarlari ayarlar_;
  PencereOrtami ortam_;
  const std::vector<YanitBasligi> basliklar_;
  GtkWidget* pencere_ = nullptr;
  WebKitWebView* gorunum_ = nullptr;
  WebKitWebContext* baglam_ = nullptr;
  SayfaKanali* kopru_ = nullptr;
  // An owned copy of the latest press, null until the first one; freed when replaced and in the
  // destructor.
  GdkEvent* son_basis_ = nullptr;
  // The edge whose cursor is showing, kept so that motion along the same edge does not make a new
  // cursor each time.
  Kenar imlec_kenari_ = Kenar::yok;
  bool kucuk_ = false;
  bool buyuk_ = false;
  // The last size reported to the bridge. Starting from 0 lets the first real size count as a
  // change.
  int genislik_ = 0;
  int yukseklik_ = 0;
  bool calisiyor_ = false;
  int kod_ = 0;

  std::mutex kuyruk_kilidi_;
  std::deque<std::function<void()>> kuyruk_;
  // Guarded by `kuyruk_kilidi_` together with the queue; 0 means that no idle source is scheduled.
  guint bekleyen_kaynak_ = 0;
};

Bos GtkPencere::olustur() {
  if (!gtk_init_check(nullptr, nullptr)) return hata("görüntü sunucusuna bağlanılamadı");
  g_set_prgname(std::string(uygulama_kimligi).c_str());
  g_set_application_name(std::string(urun_adi).c_str());

  WebKitWebsiteDataManager* veriler = webkit_website_data_manager_new(
      "base-data-directory", ortam_.veri_klasoru.c_str(), "base-cache-directory",
      ortam_.onbellek_klasoru.c_str(), nullptr);
  baglam_ = webkit_web_context_new_with_website_data_manager(veriler);
  g_object_unref(veriler);
  webkit_web_context_register_uri_scheme(baglam_, sema, &GtkPencere::sema_istegi, this, nullptr);
  WebKitSecurityManager* guvenlik = webkit_web_context_get_security_manager(baglam_);
  webkit_security_manager_register_uri_scheme_as_secure(guvenlik, sema);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(guvenlik, sema);

  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
  g_signal_connect(icerik, "script-message-with-reply-received::velto",
                   G_CALLBACK(&GtkPencere::ileti_geldi), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, "velto", nullptr);

  gorunum_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", baglam_,
                                          "user-content-manager", icerik, nullptr));
  g_object_unref(icerik);
  WebKitSettings* ayar = webkit_web_view_get_settings(gorunum_);
  webkit_settings_set_enable_developer_extras(ayar, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(ayar, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(ayar, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(ayar, FALSE);
  // Without a graphics chip, accelerated compositing sends every layer of the page through the
  // software GL rasteriser at each frame the scene draws, on every core: several cores busy while
  // the launcher merely sits open. Painted without it the page looks the same, the WebGL scenes
  // still draw, and only the parts that change are repainted. A graphics chip keeps it.
  const bool yazilim_gl = yazilim_gl_mi();
  if (yazilim_gl) {
    webkit_settings_set_hardware_acceleration_policy(ayar,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  g_signal_connect(gorunum_, "load-changed", G_CALLBACK(&GtkPencere::yukleme_degisti), this);
  g_signal_connect(gorunum_, "decide-policy", G_CALLBACK(&GtkPencere::karar_ver), this);
  g_signal_connect(gorunum_, "permission-request", G_CALLBACK(&GtkPencere::izin_istendi), this);
  g_signal_connect(gorunum_, "button-press-event", G_CALLBACK(&GtkPencere::dugmeye_basildi), this);
  g_signal_connect(gorunum_, "motion-notify-event", G_CALLBACK(&GtkPencere::fare_oynadi), this);

  pencere_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* p = GTK_WINDOW(pencere_);
  gtk_window_set_title(p, std::string(ayarlar_.baslik).c_str());
  gtk_window_set_decorated(p, ayarlar_.cerceveli);
  gtk_window_set_default_size(p, ayarlar_.genislik, ayarlar_.yukseklik);
  if (!ayarlar_.boyutlanabilir) {
    // A window that cannot be resized takes its child's size; the web view asks for none.
    gtk_widget_set_size_request(GTK_WIDGET(gorunum_), ayarlar_.genislik, ayarlar_.yukseklik);
    gtk_window_set_resizable(p, FALSE);
  }
  if (ayarlar_.en_az_genislik && ayarlar_.en_az_yukseklik) {
    GdkGeometry sinir{};
    sinir.min_width = *ayarlar_.en_az_genislik;
    sinir.min_height = *ayarlar_.en_az_yukseklik;
    gtk_window_set_geometry_hints(p, nullptr, &sinir, GDK_HINT_MIN_SIZE);
  }
  if (ayarlar_.ortala) gtk_window_set_position(p, GTK_WIN_POS_CENTER);
  if (!ayarlar_.gorunur) {
    gtk_window_set_accept_focus(p, FALSE);
    gtk_window_set_focus_on_map(p, FALSE);
    gtk_widget_set_can_focus(GTK_WIDGET(gorunum_), FALSE);
  }
  gtk_container_add(GTK_CONTAINER(pencere_), GTK_WIDGET(gorunum_));
  gtk_widget_show(GTK_WIDGET(gorunum_));

  // Every frame (the scenes' ones too) learns before its first script whether WebGL is drawn by
  // the processor, so its frame budget counts a frame's cost on every core.
  if (yazilim_gl) {
    WebKitUserScript* betik = webkit_user_script_new(
        "window.veltoYazilimCizici = true;", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(
        webkit_web_view_get_user_content_manager(gorunum_), betik);
    webkit_user_script_unref(betik);
  }

  g_signal_connect(pencere_, "window-state-event", G_CALLBACK(&GtkPencere::durum_degisti), this);
  g_signal_connect(pencere_, "configure-event", G_CALLBACK(&GtkPencere::yapilandirildi), this);
  g_signal_connect(pencere_, "destroy", G_CALLBACK(&GtkPencere::yok_edildi), this);
  return {};
}

void GtkPencere::sema_istegi(WebKitURISchemeRequest* istek, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  const std::string_view adres = webkit_uri_scheme_request_get_uri(istek);
  const char* yol = webkit_uri_scheme_request_get_path(istek);
  const Varlik* varlik = adres.starts_with(koken) && yol ? varlik_bul(yol) : nullptr;
  if (!varlik) {
    if (p->ortam_.iz) {
      nlohmann::ordered_json ayrinti;
      ayrinti["yol"] = yol ? yol : "";
      ayrinti["bulundu"] = false;
      p->ortam_.iz->yaz("varlik", ayrinti);
    }
    GError* hata = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Sayfa bulunamadı");
    webkit_uri_scheme_request_finish_error(istek, hata);
    g_error_free(hata);
    return;
  }
  GInputStream* akis =
      g_memory_input_stream_new_from_data(varlik->veri.data(), varlik->veri.size(), nullptr);
  WebKitURISchemeResponse* yanit =
      webkit_uri_scheme_response_new(akis, static_cast<gint64>(varlik->veri.size()));
  // WebKit takes the bare media type here; the charset goes in the header, or under nosniff a
  // "text/css; charset=utf-8" would not count as a style sheet.
  const std::string_view tur = varlik->tur.substr(0, varlik->tur.find(';'));
  webkit_uri_scheme_response_set_content_type(yanit, std::string(tur).c_str());
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(basliklar, "Content-Type", std::string(varlik->tur).c_str());
  for (const YanitBasligi& b : p->basliklar_) {
    soup_message_headers_append(basliklar, std::string(b.ad).c_str(), b.deger.c_str());
  }
  if (p->ortam_.iz) p->ortam_.iz->yaz("varlik", gonderilen_basliklar(yol, basliklar));
  webkit_uri_scheme_response_set_http_headers(yanit, basliklar);
  webkit_uri_scheme_request_finish_with_response(istek, yanit);
  g_object_unref(yanit);
  g_object_unref(akis);
}

// Passes a text message from the page to the bridge. Both paths return TRUE, which tells WebKit
// that the reply is taken care of, even if it is sent only later.
gboolean GtkPencere::ileti_geldi(WebKitUserContentManager*, JSCValue* deger,
                                 WebKitScriptMessageReply* yanit, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  if (!p->kopru_ || !jsc_value_is_string(deger)) {
    webkit_script_message_reply_return_error_message(yanit, "Köprü iletisi anlaşılamadı");
    return TRUE;
  }
  gchar* metin = jsc_value_to_string(deger);
  const std::string mesaj(metin);
  g_free(metin);
  // The answer may come later (background commands): keep the reply and the page's script
  // context until then.
  webkit_script_message_reply_ref(yanit);
  // The getter only lends the context, so a reference of our own is needed to keep it until the
  // answer.
  JSCContext* baglam = jsc_value_get_context(deger);
  g_object_ref(baglam);
  // This function releases both references, so it has to run exactly once: never running would
  // leak them, and a second run would use objects already let go. It calls into WebKit and
  // therefore belongs on the window's thread.
  p->kopru_->mesaj_al(mesaj, [yanit, baglam](std::string cevap) {
    JSCValue* js = jsc_value_new_string(baglam, cevap.c_str());
    webkit_script_message_reply_return_value(yanit, js);
    g_object_unref(js);
    g_object_unref(baglam);
    webkit_script_message_reply_unref(yanit);
  });
  return TRUE;
}

void GtkPencere::yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  // The start of a load is the moment when the old page's bridge stops counting as ready; the
  // later load stages change nothing for it.
  if (olay == WEBKIT_LOAD_STARTED && p->kopru_) p->kopru_->sayfa_yukleniyor();
}

// The pages may move only among the program's own pages; everything else (a link to the web, a
// new window) is refused. Outside addresses are opened through the command `ac`.
gboolean GtkPencere::karar_ver(WebKitWebView*, WebKitPolicyDecision* karar,
                               WebKitPolicyDecisionType tur, gpointer) {
  // FALSE leaves the decision to WebKit. Responses must leave here, since the cast below fits only
  // navigation decisions.
  if (tur == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (tur == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(karar);
    return TRUE;
  }
  WebKitNavigationAction* eylem =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(karar));
  const char* adres = webkit_uri_request_get_uri(webkit_navigation_action_get_request(eylem));
  const std::string_view a = adres ? adres : "";
  // A null address has become empty text, which matches none of these and is refused. The two
  // about: addresses let blank and inline frames load.
  if (a.starts_with(koken) || a == "about:blank" || a == "about:srcdoc") return FALSE;
  webkit_policy_decision_ignore(karar);
  return TRUE;
}

// Denies whatever a page asks permission for; TRUE keeps WebKit's default handling from running
// afterwards.
gboolean GtkPencere::izin_istendi(WebKitWebView*, WebKitPermissionRequest* istek, gpointer) {
  webkit_permission_request_deny(istek);
  return TRUE;
}

gboolean GtkPencere::dugmeye_basildi(GtkWidget*, GdkEventButton* olay, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  // GTK sends double and triple clicks through this signal as extra events; skipping them leaves
  // the real press in `son_basis_`.
  if (olay->type != GDK_BUTTON_PRESS) return FALSE;
  if (p->son_basis_) gdk_event_free(p->son_basis_);
  // The event belongs to GTK and ends with this handler, hence the copy. It is stored for each
  // button and position, so `surukle` judges the latest press and not an older left click.
  p->son_basis_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(olay));
  const Kenar k = p->kenar(olay->x, olay->y);
  // A press inside the window or with another button goes on to the page; only a left press on the
  // band starts a resize and is withheld.
  if (k == Kenar::yok || olay->button != GDK_BUTTON_PRIMARY) return FALSE;
  gtk_window_begin_resize_drag(GTK_WINDOW(p->pencere_), gdk_kenari(k),
                               static_cast<gint>(olay->button), static_cast<gint>(olay->x_root),
                               static_cast<gint>(olay->y_root), olay->time);
  return TRUE;
}

gboolean GtkPencere::fare_oynadi(GtkWidget* gorunum, GdkEventMotion* olay, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  const Kenar k = p->kenar(olay->x, olay->y);
  // The cursor is already right, but motion over the band must still be withheld from the page.
  if (k == p->imlec_kenari_) return k != Kenar::yok;
  p->imlec_kenari_ = k;
  GdkWindow* gdk = gtk_widget_get_window(gorunum);
  if (!gdk) return FALSE;
  GdkCursor* imlec = nullptr;
  if (const char* ad = imlec_adi(k)) imlec = gdk_cursor_new_from_name(gdk_window_get_display(gdk), ad);
  // A null cursor takes ours off, so the window shows its parent's again. GDK keeps its own
  // reference, and ours is released after the call.
  gdk_window_set_cursor(gdk, imlec);
  if (imlec) g_object_unref(imlec);
  // Over the band the page gets no motion, so its own cursor does not replace the arrows.
  return k != Kenar::yok;
}

// Other state changes, such as gaining focus, arrive here too, so the page can be notified when
// neither flag has changed.
gboolean GtkPencere::durum_degisti(GtkWidget*, GdkEventWindowState* olay, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  p->kucuk_ = (olay->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  p->buyuk_ = (olay->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (p->kopru_) p->kopru_->boyut_degisti();
  return FALSE;
}

gboolean GtkPencere::yapilandirildi(GtkWidget*, GdkEventConfigure* olay, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  // Moving the window also sends this event; comparing sizes keeps a drag across the screen from
  // flooding the page with scripts.
  if (olay->width == p->genislik_ && olay->height == p->yukseklik_) return FALSE;
  p->genislik_ = olay->width;
  p->yukseklik_ = olay->height;
  if (p->kopru_) p->kopru_->boyut_degisti();
  return FALSE;
}

// Reached when the window is closed and also from the destructor; in the latter case no loop is
// running, so there is nothing to quit.
void GtkPencere::yok_edildi(GtkWidget*, gpointer veri) {
  auto* p = static_cast<GtkPencere*>(veri);
  p->pencere_ = nullptr;
  p->gorunum_ = nullptr;
  if (p->calisiyor_) gtk_main_quit();
}

}  // namespace

Sonuc<std::unique_ptr<Pencere>> pencere_olustur(const PencereAyarlari& ayarlar,
                                                const PencereOrtami& ortam) {
  auto pencere = std::make_unique<GtkPencere>(ayarlar, ortam);
  // On failure the half-built object is destroyed on return; its destructor checks each pointer,
  // so it copes with whatever `olustur` had not made yet.
  if (Bos olustu = pencere->olustur(); !olustu) return Beklenmeyen(olustu.error());
  return pencere;
}

}  // namespace velto
