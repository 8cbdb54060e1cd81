/*
 * Calls analyze() on the worker thread, which ends when it returns.
 */
#include "editor/overlays/AnalyzeVSTiThread.h"

#include "vsti/VSTiInfo.h"

void AnalyzeVSTiThread::run()
{
    m_info->analyze();
}
