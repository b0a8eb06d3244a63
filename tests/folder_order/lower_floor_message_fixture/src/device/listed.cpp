// A listed file with its one call.
void f() { ui::msgBox(QStringLiteral("listed")); }
