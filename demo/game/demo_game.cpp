// The demo's stand-in for the game client: shows the sign-in result it was started with and writes
// its arguments, one per line, where the demo reads them ($TARNWICK_DEMO_RESULT).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) joined += (i > 1 ? " " : "") + std::string(argv[i]);
  if (const char* path = std::getenv("TARNWICK_DEMO_RESULT")) {
    if (std::FILE* f = std::fopen(path, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  std::printf("Tarnwick started with: %s\n", joined.c_str());
  if (std::getenv("TARNWICK_DEMO_NO_WINDOW") != nullptr || !gtk_init_check(&argc, &argv)) return 0;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarnwick");
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 200);
  const std::string text = "Signed in as:\n" + joined;
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_container_add(GTK_CONTAINER(window), label);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
