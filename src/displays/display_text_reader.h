// The reader of the older, line-oriented display files: one object after
// another between a "BEGIN kind" and an "END" line, with property lines
// ("Left 120", "Caption Flow Rate", "Tag 91.41L1", "Container Frame(3)")
// between them. Only frames, captions, text boxes, check boxes and option
// buttons exist there; each becomes an object of the display with its
// object key and its kind's property list, after the objects already held.
#pragma once

#include <QByteArray>

class UserDisplayDocument;
struct DisplayDeviceFacts;

// Reads the text of a display file into `doc`; false after an error, which
// was shown (the objects read before it stay).
bool ReadDisplay1(UserDisplayDocument& doc, const QByteArray& text, const DisplayDeviceFacts& facts);
