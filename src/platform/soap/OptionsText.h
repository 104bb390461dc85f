#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace soap {

// Options texts of the registries: [Name="value", Other="value"].
QString optionsText(const std::vector<std::pair<QString, QString>> &settings);
// The value of one setting of an options text, empty when absent.
QString optionValue(const QString &options, const QString &name);

} // namespace soap
