#include "app/app_window.h"

AppWindow* g_window = nullptr;

int AppWindow::SetTitle(const char*) { return 0; }
