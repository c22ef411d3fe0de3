// The one catalogue of design-data classes, built on first use (main thread) and read-only afterwards.
#pragma once

#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// Every class the design-data importer may create or fill; see gd_classes.cpp for the list.
const Platform::ClassCatalogue& DesignDataCatalogue();

}  // namespace Korvane::GDI
