// What a new-file writer's run gave the form to tell (the writers show
// nothing themselves), as the texts the form's boxes would hold.
#pragma once

#include <QStringList>

#include "views/new_config_state.h"

namespace cfgtest {

inline QStringList toldTexts(const NewConfigState& state) {
  QStringList texts;
  for (const NewConfigMessage& message : state.messages) texts << message.text;
  return texts;
}

}  // namespace cfgtest
