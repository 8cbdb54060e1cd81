/*
 * Runs the whole scan on the worker thread, which ends when analyze returns.
 */
#include "editor/AnalyzeVSTiThread.h"

#include "vsti/VSTiInfo.h"

void AnalyzeVSTiThread::run()
{
    m_info->analyze();
}
