// A form that binds its controls typed, and keeps a Tag that is no binding.
void frmTyped::build() {
  addTextBox(kTextBox, 0, ControlBinding::parameter(110, 3), QStringLiteral("Value 1.30 :"));
  bindControl(OptionButton(1), ControlBinding::bits(110, 2, 255, 1));
  cmdButton(2).setTag(QStringLiteral("Verify"));
  // Once bound as "110.3" text with setTag(tagOf(Bind(3))).
}
