// A listed file that shows one more than its line.
void f() { ui::msgBox(QStringLiteral("one")); }
void g() { ui::reportError(QStringLiteral("two"), e); }
