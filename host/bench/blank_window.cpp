// The least a WebKitGTK program does to show a page: one window of the host's
// size with one web view, set up as the host sets up its own (no compositing,
// a website data folder on disk), showing a line of text on a coloured page.
// The baseline of the host's start-up, memory and idle figures. With
// --scrolling the page is taller than the window, so the view has a scrollbar.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

constexpr const char* kPage =
    "<!doctype html><meta charset=\"utf-8\"><title>blank</title>"
    "<body style=\"margin:0;background:#f3eee4;font:16px sans-serif\"><p style=\"padding:24px\">空白窗口</p>";
constexpr const char* kTallPage =
    "<!doctype html><meta charset=\"utf-8\"><title>blank</title>"
    "<body style=\"margin:0;background:#f3eee4;font:16px sans-serif\"><p "
    "style=\"padding:24px;height:5000px\">空白窗口</p>";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool scrolling = argc > 1 && std::string(argv[1]) == "--scrolling";
  std::string base = std::string(g_get_user_data_dir()) + "/veydra-blank-window";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", (base + "/webview").c_str(),
                                                                   "base-cache-directory",
                                                                   (base + "/webview-cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "blank");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(view, scrolling ? kTallPage : kPage, "about:blank");
  gtk_main();
  g_object_unref(context);
  return 0;
}
