// A form that binds its controls as Tag text.
void frmText::build() {
  addTextBox(kTextBox, 0, QStringLiteral("110.3"), QStringLiteral("Value :"));
  OptionButton(1).setTag(QStringLiteral("110.2.255.1L") + QString::number(point));
  TextBox(2).setTag(tagOf(Bind(4)));
  const qint16 type = FormFuncs::ParseTagProperty(TextBox(3).Tag()).PointType;
}
