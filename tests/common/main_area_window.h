// A main window whose central widget is the area child windows open in, as
// the program's own main window is: the windows that go into the main window
// find it among the top-level windows.
#pragma once

#include <QMainWindow>
#include <QMdiArea>

namespace testui {

struct MainAreaWindow {
  MainAreaWindow() : area(new QMdiArea) {
    window.setCentralWidget(area);
    window.resize(1200, 800);
    window.show();
  }
  QMainWindow window;
  QMdiArea* area;  // owned by the window
};

}  // namespace testui
