#include "marc/editor/MarcErrorCheck.h"

// The rule table comes with the code pickers; until then the check finds nothing.
QString MarcErrorCheck(const QString& /*recordText*/) { return {}; }
