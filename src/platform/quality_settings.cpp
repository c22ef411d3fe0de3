// Render-quality stand-in: the process-wide record.
#include "platform/quality_settings.h"

namespace Platform {

QualitySettings& QualitySettings::Main() {
  static QualitySettings settings;
  return settings;
}

void QualitySettings::ResetForTests() {
  Main() = QualitySettings{};
}

}  // namespace Platform
