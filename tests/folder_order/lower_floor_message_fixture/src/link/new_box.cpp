// A new file that shows a message below the form kit.
void f() { ui::msgBox(QStringLiteral("new")); }
