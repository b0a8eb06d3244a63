// Where the writers of new configuration files keep the part number of each
// family: the settings section, each family's key and its default.
#pragma once

#include <QString>

// Where the part number of new files is kept (six characters beginning with W).
inline const QString kNewConfigSection = QStringLiteral("NewConfig");
inline const QString kNewConfigPartNumber960 = QStringLiteral("NewConfigPartNumber_960");
inline const QString kDefaultPartNumber960 = QStringLiteral("W68160");
inline const QString kNewConfigPartNumber230 = QStringLiteral("NewConfigPartNumber_230");
inline const QString kNewConfigPartNumber233 = QStringLiteral("NewConfigPartNumber_233");
inline const QString kDefaultPartNumber230 = QStringLiteral("W68237");
inline const QString kDefaultPartNumber233 = QStringLiteral("W68233");
