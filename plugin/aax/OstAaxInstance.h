#pragma once

#include "FrameworkSession.h"
#include "LiveObject.h"
#include "PluginInstance.h"
#include "ProcessorFactory.h"

/** What the host's opaque instance handle points to. The members are built in this order: the
    framework runs before the processor is created and after it is deleted, and the host sees the
    object as live for exactly that time. */
struct OstAaxInstance
{
    Ostrel::aax::FrameworkSession session;
    Ostrel::aax::LiveObject liveObject;
    Ostrel::aax::PluginInstance plugin { Ostrel::aax::createAaxProcessor() };
};
