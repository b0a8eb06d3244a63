// What every fuzz target needs before its first input: a Qt application on
// the offscreen platform, the C locale, a private settings file, the
// scripted interaction (every message is recorded, none waits for a person),
// the fast-forward clock, and fresh copies of the program's databases in a
// private folder, opened as the program opens them.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace ui {
class ScriptedInteraction;
}

namespace fuzzing {

// Sets everything up once; later calls do nothing.
void setUp();
// The private folder of this run (databases and scratch files).
QString folder();
// The scripted interaction, to drop the messages an input left.
ui::ScriptedInteraction& messages();
// Drops what an input left behind: the messages it raised and the status
// texts it wrote (kept, they would grow with every input).
void endInput();
// Writes the bytes to a scratch file of the private folder and returns its path.
QString writeScratch(const QString& name, const QByteArray& bytes);

}  // namespace fuzzing
