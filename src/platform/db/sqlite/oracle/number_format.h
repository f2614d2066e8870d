#pragma once
// The dialect moved to platform/db/oracle; this name stays until every
// includer uses the new one.
#include "platform/db/oracle/number_format.h"
