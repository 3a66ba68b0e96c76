#pragma once

#include <QStringList>
#include <string_view>

namespace tarvoli::qt {

// "Profiles(*.tvl)|*.tvl|All(*.*)|*.*||" as Qt's name filters: "Profiles(*.tvl) (*.tvl)",
// "All(*.*) (*)". "*.*" means every file, as it does on Windows; ";" parts become spaces.
QStringList NameFiltersOf(std::string_view filter);

}  // namespace tarvoli::qt
