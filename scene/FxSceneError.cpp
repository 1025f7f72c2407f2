/*
 * Passes an error code to the global common-library client, if one exists.
 */
#include "scene/FxSceneError.h"

#include "fxcore/FxCommonClient.h"

void FxSceneReportError(DWORD code) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReportError(code);
}
