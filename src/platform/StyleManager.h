#pragma once
// Visual styles carried inside the program as resources.
#include <QString>

namespace TStyleManager {
// Applies the named style to the whole application. When it cannot be applied, the error is shown when
// showError is set, the look stays as it was, and the answer is false.
bool TrySetStyle(const QString& name, bool showError = true);
}  // namespace TStyleManager
