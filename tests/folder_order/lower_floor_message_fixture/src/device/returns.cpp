// A file that returns its failure; the name in a comment is no call:
// ui::msgBox(text)
rt::Outcome f() { return {}; }
