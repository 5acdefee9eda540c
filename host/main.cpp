// veydra: the desktop program. One window shows the interface in the system
// web view; the host serves the interface files built into it and answers the
// interface's commands. It holds no rules of its own.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/json.h"
#include "host/app_description.h"
#include "host/assets.h"
#include "host/bridge_script.h"
#include "host/command_queue.h"
#include "host/commands.h"
#include "host/content_policy.h"
#include "host/gtk_dialogs.h"
#include "host/http_client.h"
#include "host/request_body.h"
#include "storage/data_folder_lock.h"
#include "storage/store_service.h"

namespace veydra::host {
namespace {

constexpr const char* kInvokePath = "/__host/invoke";
constexpr const char* kPageGone = "页面已经重新载入，这个命令没有执行";
constexpr const char* kBadPageToken = "这个请求没有当前页面的标记，没有执行";

struct Host {
  explicit Host(AppDescription d, bool automationMode)
      : description(std::move(d)),
        automation(automationMode),
        dialogs([this] { return mainWindow(); }),
        http(description.allowList, description.caFile),
        runner(store, http, dialogs, [](std::function<void()> task) {
          auto* heap = new std::function<void()>(std::move(task));
          g_idle_add_full(
              G_PRIORITY_DEFAULT,
              [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
              },
              heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        }) {}

  GtkWindow* mainWindow() const {
    auto it = windows.find(description.window.label);
    return it == windows.end() ? nullptr : it->second;
  }

  AppDescription description;
  bool automation;
  GtkApplication* app = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  std::map<std::string, GtkWindow*> windows;  // by label
  // Services in the order they are registered: single-instance guard (the
  // GtkApplication), dialogs, HTTP client, then the store and file commands.
  GtkDialogs dialogs;
  HttpClient http;
  storage::StoreService store;
  CommandRunner runner;
  CommandQueue queue;
  // The token of the document the view shows, told by its bridge's first
  // message; a new one is taken only after a load started.
  std::string pageToken;
  bool expectHello = true;
  // Commands that have not answered yet (a dialog, a file on its thread).
  int running = 0;
  // Held for the whole run: only this process writes the data folder.
  std::optional<storage::DataFolderLock> folderLock;
  std::string lockRefusal;
};

// Takes the data folder for this process. The single-instance guard lives on
// the session bus; two sessions, or none, could otherwise run two programs on
// one folder and tear store.json between them.
void lockDataFolder(Host* host) {
  auto dir = host->store.ensureDataDirectory();
  if (!dir.ok) return;  // every store command reports the folder's own error
  auto lock = storage::DataFolderLock::acquire(*dir.value, host->description.productName);
  if (lock.ok) host->folderLock.emplace(std::move(*lock.value));
  else host->lockRefusal = lock.error;
}

void showLockRefusal(Host* host) {
  std::fprintf(stderr, "Veydra 没有打开：%s\n", host->lockRefusal.c_str());
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                             "Veydra 已经在运行");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "关闭", GTK_RESPONSE_CLOSE);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", host->lockRefusal.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Veydra 没有打开");
  gtk_application_add_window(host->app, GTK_WINDOW(dialog));
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show_all(dialog);
}

// ---- the bridge: script messages ------------------------------------------

// The answer as the envelope object {ok, value} / {ok, error}. A text is
// handed over as bytes: a store of megabytes is not escaped and parsed again.
JSCValue* toJs(JSCContext* js, const Answer& a) {
  JSCValue* envelope = jsc_value_new_object(js, nullptr, nullptr);
  JSCValue* ok = jsc_value_new_boolean(js, a.kind != Answer::Kind::kError);
  jsc_value_object_set_property(envelope, "ok", ok);
  g_object_unref(ok);
  JSCValue* v = nullptr;
  switch (a.kind) {
    case Answer::Kind::kText:
    case Answer::Kind::kError: {
      GBytes* bytes = g_bytes_new(a.text.data(), a.text.size());
      v = jsc_value_new_string_from_bytes(js, bytes);
      g_bytes_unref(bytes);
      break;
    }
    case Answer::Kind::kJson: {
      std::string text = a.json.dump(-1, ' ', false, core::Json::error_handler_t::replace);
      v = jsc_value_new_from_json(js, text.c_str());
      break;
    }
    case Answer::Kind::kNull: v = jsc_value_new_null(js); break;
  }
  jsc_value_object_set_property(envelope, a.kind == Answer::Kind::kError ? "error" : "value", v);
  g_object_unref(v);
  return envelope;
}

void replyNow(WebKitScriptMessageReply* reply, JSCContext* js, const Answer& a) {
  JSCValue* v = toJs(js, a);
  webkit_script_message_reply_return_value(reply, v);
  g_object_unref(v);
}

gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<Host*>(data);
  JSCContext* context = jsc_value_get_context(value);
  core::Json message;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    // The core's reading: a lone surrogate in an argument is no reason to lose the call.
    if (auto parsed = core::parseJson(text, nullptr, core::kUnlimitedJsonDepth)) message = std::move(*parsed);
    g_free(text);
  }
  if (!message.is_object() || !message.value("seq", core::Json()).is_number_unsigned() ||
      !message.value("page", core::Json()).is_string() || !message.value("command", core::Json()).is_string()) {
    replyNow(reply, context, Answer::failure("无法识别的命令消息"));
    return TRUE;
  }
  std::string page = message["page"];
  std::string command = message["command"];
  if (command == "__hello") {
    // Only the bridge of a document whose load the view started may bind its token.
    bool bound = host->expectHello && !page.empty();
    if (bound) {
      host->pageToken = page;
      host->expectHello = false;
    }
    replyNow(reply, context, bound ? Answer::null() : Answer::failure(kBadPageToken));
    return TRUE;
  }
  if (page != host->pageToken) {
    replyNow(reply, context, Answer::failure(kBadPageToken));
    return TRUE;
  }
  JSCContext* js = JSC_CONTEXT(g_object_ref(context));
  webkit_script_message_reply_ref(reply);
  auto hold = std::shared_ptr<WebKitScriptMessageReply>(reply, webkit_script_message_reply_unref);
  auto jsHold = std::shared_ptr<JSCContext>(js, g_object_unref);
  core::Json args = message.value("args", core::Json::object());
  host->queue.arrive(
      page, message["seq"].get<uint64_t>(),
      [host, command, args, hold, jsHold](std::function<void()> finished) {
        Reply answer = [hold, jsHold](Answer a) { replyNow(hold.get(), jsHold.get(), a); };
        if (command == "__skip") {
          answer(Answer::null());
          finished();
          return;
        }
        ++host->running;
        host->runner.run(command, args, std::nullopt, answer, [host, finished] {
          --host->running;
          finished();
        });
      },
      [hold, jsHold] { replyNow(hold.get(), jsHold.get(), Answer::failure(kPageGone)); });
  return TRUE;
}

// ---- the private scheme: interface files and large command bodies ----------

void answerBytes(WebKitURISchemeRequest* request, std::string bytes, const char* mime, int status = 200,
                 const std::string& policy = contentSecurityPolicy(""), const char* answerForm = nullptr) {
  auto* heap = new std::string(std::move(bytes));
  GBytes* gb = g_bytes_new_with_free_func(
      heap->data(), heap->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, heap);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gb);
  g_bytes_unref(gb);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(heap->size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime);
  // set_http_headers replaces every header, Content-Type included; without it
  // WebAssembly streaming compilation is refused.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime);
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  // The page reads its progress against the length.
  soup_message_headers_set_content_length(headers, static_cast<goffset>(heap->size()));
  if (answerForm) soup_message_headers_append(headers, kAnswerFormHeader, answerForm);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

std::optional<std::string> readBody(WebKitURISchemeRequest* request, std::string& error) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::optional<size_t> length;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    if (goffset n = soup_message_headers_get_content_length(headers); n > 0) length = static_cast<size_t>(n);
  auto body = readWholeStream(stream, error, length);
  if (stream) g_object_unref(stream);
  return body;
}

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* host = static_cast<Host*>(data);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
  std::string hostName = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  std::string path = uri ? g_uri_get_path(uri) : "";
  std::string query = uri && g_uri_get_query(uri) ? g_uri_get_query(uri) : "";
  if (uri) g_uri_unref(uri);
  if (hostName != kSchemeHost) {
    GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, e);
    g_error_free(e);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (path == kInvokePath && method && std::strcmp(method, "POST") == 0) {
    std::map<std::string, std::string> params;
    if (GHashTable* table = g_uri_parse_params(query.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr)) {
      GHashTableIter it;
      gpointer k, v;
      g_hash_table_iter_init(&it, table);
      while (g_hash_table_iter_next(&it, &k, &v)) params[static_cast<char*>(k)] = static_cast<char*>(v);
      g_hash_table_unref(table);
    }
    g_object_ref(request);
    auto hold = std::shared_ptr<WebKitURISchemeRequest>(request, g_object_unref);
    // A text (the store file of load_store) goes as the body itself: the
    // bytes read from disk, never escaped into a JSON string; every other
    // answer as its envelope.
    auto respond = [hold](Answer a) {
      if (a.kind == Answer::Kind::kText)
        answerBytes(hold.get(), std::move(a.text), "text/plain; charset=utf-8", 200, contentSecurityPolicy(""),
                    kAnswerFormText);
      else
        answerBytes(hold.get(), a.envelope(), "application/json; charset=utf-8", 200, contentSecurityPolicy(""),
                    kAnswerFormEnvelope);
    };
    // A NUL would cut the text short; a foreign token must not pass for a new page.
    if (query.find("%00") != std::string::npos || params["page"].empty() || params["page"] != host->pageToken) {
      respond(Answer::failure(query.find("%00") != std::string::npos ? "命令参数里不能有 NUL 字符" : kBadPageToken));
      return;
    }
    uint64_t seq = std::strtoull(params["seq"].c_str(), nullptr, 10);
    std::string command = params["command"];
    core::Json args = core::Json::object();
    if (params.count("path")) args["path"] = params["path"];
    std::string bodyError;
    auto body = std::make_shared<std::optional<std::string>>(readBody(request, bodyError));
    host->queue.arrive(
        params["page"], seq,
        [host, command, args, body, bodyError, respond](std::function<void()> finished) {
          if (!*body) {
            respond(Answer::failure("命令 " + command + " 的内容没有完整收到：" + bodyError));
            finished();
            return;
          }
          ++host->running;
          host->runner.run(command, args, std::move(**body), respond, [host, finished] {
            --host->running;
            finished();
          });
        },
        [respond] { respond(Answer::failure(kPageGone)); });
    return;
  }
  const EmbeddedAsset* asset = findAsset(path);
  auto bytes = asset ? decompressAsset(*asset) : std::nullopt;
  if (!bytes) {
    answerBytes(request, "not found", "text/plain; charset=utf-8", 404);
    return;
  }
  std::string mime(asset->mime);
  std::string policy = contentSecurityPolicy(mime.starts_with("text/html") ? std::string_view(*bytes) : "");
  answerBytes(request, std::move(*bytes), mime.c_str(), 200, policy);
}

// ---- the window --------------------------------------------------------------

bool isOwnPage(const char* uri) {
  if (!uri) return false;
  std::string u = uri;
  return u.rfind(std::string(kSchemeName) + "://" + kSchemeHost + "/", 0) == 0 || u == "about:blank";
}

// The bridge is visible to whatever page the view shows, so the view never
// leaves the private scheme: links and redirects to the web go nowhere.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!isOwnPage(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// The default menu's Back, Forward, Stop and Reload would leave the interface
// (a reload drops queued saves and skips the leave guard); editing stays.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* i = items; i; i = i->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: webkit_context_menu_remove(menu, item); break;
      default: break;
    }
  }
  g_list_free(items);
  // Separators left at the ends or side by side.
  GList* rest = webkit_context_menu_get_items(menu);
  bool lastWasSeparator = true;
  std::vector<WebKitContextMenuItem*> drop;
  for (GList* i = rest; i; i = i->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
    bool separator = webkit_context_menu_item_is_separator(item);
    if (separator && lastWasSeparator) drop.push_back(item);
    lastWasSeparator = separator;
  }
  for (auto* item : drop) webkit_context_menu_remove(menu, item);
  if (GList* last = g_list_last(webkit_context_menu_get_items(menu));
      last && webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(last->data)))
    webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(last->data));
  // An empty menu is not shown at all.
  return webkit_context_menu_get_n_items(menu) == 0;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document will hand over a new token.
  if (event == WEBKIT_LOAD_STARTED) static_cast<Host*>(data)->expectHello = true;
}

// The web process died (a crash, the system out of memory): the view shows a
// frozen picture. Say so, and load the interface again once the commands
// already received have answered, so a save in progress is not cut off.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* host = static_cast<Host*>(data);
  std::fprintf(stderr, "Veydra: the interface process ended (%d); loading the interface again\n",
               static_cast<int>(reason));
  GtkWidget* dialog = gtk_message_dialog_new(host->mainWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "界面意外停止了");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog), "%s",
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
          ? "界面用的内存太多，被系统停止了。已经保存的记录都在；Veydra 会重新载入界面。"
          : "显示界面的进程意外退出了。已经保存的记录都在；Veydra 会重新载入界面。");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "知道了", GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), "Veydra 界面意外停止");
  g_object_ref(view);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int, gpointer v) {
                     gtk_widget_destroy(GTK_WIDGET(d));
                     g_object_unref(v);
                   }),
                   view);
  gtk_widget_show_all(dialog);
  struct Wait {
    Host* host;
    WebKitWebView* view;
  };
  g_object_ref(view);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 100,
      [](gpointer p) -> gboolean {
        auto* w = static_cast<Wait*>(p);
        if (w->host->running > 0 || w->host->queue.waiting() > 0) return G_SOURCE_CONTINUE;
        webkit_web_view_load_uri(w->view, kEntryUrl);
        return G_SOURCE_REMOVE;
      },
      new Wait{host, view},
      [](gpointer p) {
        auto* w = static_cast<Wait*>(p);
        g_object_unref(w->view);
        delete w;
      });
}

WebKitWebView* createView(Host* host, bool forAutomation) {
  // Composited rendering runs on GL, which without a GPU is a software GL that
  // burns processor seconds compiling and drawing after every paint and scroll;
  // the interface is a page of text and lists, painted well enough without it.
  // The automation build keeps compositing: WebKitWebDriver's screenshots wait
  // forever in the other mode once its storage page has been shown first.
  WebKitSettings* settings = webkit_settings_new();
  if (!forAutomation)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host->context, "user-content-manager",
                                            host->content, "settings", settings, "is-controlled-by-automation",
                                            forAutomation, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), host);
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), host);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), host);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), host);
  return view;
}

GtkWindow* createWindow(Host* host, WebKitWebView* view) {
  const WindowDescription& w = host->description.window;
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(host->app));
  gtk_widget_set_name(GTK_WIDGET(window), w.label.c_str());
  gtk_window_set_title(window, w.title.c_str());
  gtk_window_set_default_size(window, w.width, w.height);
  GdkGeometry hints{};
  hints.min_width = w.minWidth;
  hints.min_height = w.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, TRUE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  host->windows[w.label] = window;
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                     auto* h = static_cast<Host*>(data);
                     for (auto it = h->windows.begin(); it != h->windows.end();)
                       it = it->second == GTK_WINDOW(widget) ? h->windows.erase(it) : std::next(it);
                   }),
                   host);
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_window_present(window);
  return window;
}

// A second launch in the same session lands here in the running instance.
void bringForward(Host* host) {
  if (GtkWindow* window = host->mainWindow()) {
    gtk_window_deiconify(window);
    gtk_window_present(window);
  }
}

int onCommandLine(GApplication*, GApplicationCommandLine*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  // The forwarded arguments are not used.
  if (host->mainWindow()) {
    bringForward(host);
    return 0;
  }
  if (!host->lockRefusal.empty()) {
    if (host->automation) g_application_release(G_APPLICATION(host->app));
    showLockRefusal(host);
    return 1;
  }
  if (host->automation) return 0;  // the driver asks for the view
  WebKitWebView* view = createView(host, false);
  createWindow(host, view);
  webkit_web_view_load_uri(view, kEntryUrl);
  return 0;
}

#ifdef VEYDRA_HOST_AUTOMATION
WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (GtkWindow* existing = host->mainWindow()) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(existing));
    return WEBKIT_WEB_VIEW(child);
  }
  WebKitWebView* view = createView(host, true);
  createWindow(host, view);
  return view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* host = static_cast<Host*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->description.productName.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  if (std::sscanf(host->description.version.c_str(), "%u.%u.%u", &major, &minor, &micro) != 3)
    major = minor = micro = 0;
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), host);
}
#endif

void setUpWebContext(Host* host) {
  WebKitWebsiteDataManager* data = nullptr;
  auto dir = storage::appDataDirectory();
  // The automation build keeps its web data in the data folder too: tests
  // give it a throw-away folder and check what survives a restart.
  if (dir.ok) {
    std::string base = (*dir.value / "webview").string();
    std::string cache = (*dir.value / "webview-cache").string();
    data = webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(),
                                           nullptr);
  } else {
    data = webkit_website_data_manager_new_ephemeral();
  }
  host->context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(host->context, kSchemeName, onSchemeRequest, host, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(host->context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName);
#ifdef VEYDRA_HOST_AUTOMATION
  if (host->automation) {
    webkit_web_context_set_automation_allowed(host->context, TRUE);
    g_signal_connect(host->context, "automation-started", G_CALLBACK(onAutomationStarted), host);
  }
#endif

  host->content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(host->content, script);
  webkit_user_script_unref(script);
  // The backup settings of this build, for the interface's backup client.
  if (!host->description.backupEndpoint.empty()) {
    std::string settings = "window.__veydraBackupSettings = Object.freeze(" +
                           core::toCompactJson(core::Json{{"endpoint", host->description.backupEndpoint},
                                                          {"key", host->description.backupKey}}) +
                           ");";
    WebKitUserScript* backup = webkit_user_script_new(settings.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(host->content, backup);
    webkit_user_script_unref(backup);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(host->content, kBridgeHandlerName, nullptr);
  g_signal_connect(host->content, "script-message-with-reply-received", G_CALLBACK(onScriptMessage), host);
}

}  // namespace
}  // namespace veydra::host

int main(int argc, char** argv) {
  using namespace veydra::host;
  bool automation = false;
  std::vector<char*> args(argv, argv + argc);
#ifdef VEYDRA_HOST_AUTOMATION
  // WebKitWebDriver starts the browser with --automation (and may add more);
  // this build keeps only the program name.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) automation = true;
  if (automation) args.resize(1);
#endif

  auto description = buildOnStartupThread();
  if (!description.ok) {
    std::fprintf(stderr, "Veydra 无法启动：%s\n", description.error.c_str());
    return 1;
  }
#ifdef VEYDRA_HOST_AUTOMATION
  // Tests point the automation build at a backup service they start, with a
  // certificate made for it; the shipped program has no such door.
  if (const char* endpoint = std::getenv("VEYDRA_AUTOMATION_BACKUP_ENDPOINT")) {
    description.value->backupEndpoint = endpoint;
    const char* key = std::getenv("VEYDRA_AUTOMATION_BACKUP_KEY");
    description.value->backupKey = key ? key : "";
    const char* origins = std::getenv("VEYDRA_AUTOMATION_ALLOWED_ORIGINS");
    if (origins) description.value->allowList.add(origins);
  }
  if (const char* ca = std::getenv("VEYDRA_AUTOMATION_CA_FILE")) description.value->caFile = ca;
#endif

  // WebKit's overlay scrollbars repaint about 30 times a second while the
  // window sits idle (a few per cent of a processor, all day); classic
  // scrollbars do not. Set before the web processes start, which inherit it;
  // a person's own choice in the environment stays.
  g_setenv("GTK_OVERLAY_SCROLLING", "0", FALSE);

  auto flags = static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                              (automation ? G_APPLICATION_NON_UNIQUE : 0));
  auto host = std::make_unique<Host>(std::move(*description.value), automation);
  host->app = gtk_application_new(kApplicationId, flags);
  g_set_application_name(host->description.productName.c_str());
  g_signal_connect(host->app, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* h = static_cast<Host*>(data);
                     lockDataFolder(h);
                     setUpWebContext(h);
                   }),
                   host.get());
  g_signal_connect(host->app, "command-line", G_CALLBACK(onCommandLine), host.get());
  // In automation mode the process must stay up until the driver has made
  // its view, so the application holds itself.
  if (automation) g_application_hold(G_APPLICATION(host->app));
  int status = g_application_run(G_APPLICATION(host->app), static_cast<int>(args.size()), args.data());
  if (host->context) g_object_unref(host->context);
  if (host->content) g_object_unref(host->content);
  g_object_unref(host->app);
  // Refused the data folder: the program did not run.
  if (!host->lockRefusal.empty()) return 1;
  return status;
}
