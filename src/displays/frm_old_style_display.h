// "Display": an old-style display of the older devices (display 0 or 1 of a
// device, or a display file of 1711 bytes) shown on a character grid: its
// text as labels, its fields as text boxes bound to their TLPs (a read-only
// field grey and locked), read, edited and written back as a bound form.
#pragma once

#include "displays/old_style_display.h"
#include "formkit/bound_form.h"

class frmOldStyleDisplay : public BoundForm {
 public:
  frmOldStyleDisplay();

  // Display iDisplayNumber (0 or 1) of the parent view's device, shown modal
  // when `mode` is 1. A failed read unloads the form unshown.
  void ViewDisplayFromKiv(qint16 iDisplayNumber, int mode = 1);
  // A display file, shown modal when `mode` is 1. A file that cannot be read,
  // is not 1711 bytes long, or holds a field without its end unloads the form unshown.
  void ViewDisplayFromFile(const QString& sFile, int mode = 1);
  void SetFormData() { ClearDataChanged(); }

  // The display number read (-1 for a file) and the file read (empty for the device).
  qint16 displayNumber() const { return displayNumber_; }
  const QString& fileName() const { return file_; }
  // The labels and boxes the display made (elements 1 to these of Label and TextBox).
  int labels() const { return labels_; }
  int boxes() const { return boxes_; }
  // The character cell in twips: the width of "8" and the line's height.
  int cellWidth() const;
  int cellHeight() const;

 private:
  bool BuildDisplay(const olddisplay::Lines& lines);
  bool ReadDisplayFromFile(const QString& path, olddisplay::Lines& lines);
  void addTextLabel(int line, const olddisplay::Piece& piece);
  void addFieldBox(int line, const olddisplay::Piece& piece);
  void showLoaded(int mode);

  qint16 displayNumber_ = -1;
  QString file_;
  int labels_ = 0;
  int boxes_ = 0;
};
