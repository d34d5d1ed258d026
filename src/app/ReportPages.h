#pragma once
// The report's pages live with the report's data in the services layer; the window's report beside them.
#include "app/ServiceReport.h"
#include "services/ReportPages.h"
