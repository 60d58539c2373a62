#pragma once

#include "FrameworkSession.h"
#include "LiveObject.h"
#include "PluginInstance.h"
#include "PluginView.h"
#include "ProcessorFactory.h"

#include <memory>

struct OstAaxInstance;

/** What the host's opaque view handle points to: the open view and the instance it belongs to. */
struct OstAaxView
{
    OstAaxView (OstAaxInstance& ownerInstance, Ostrel::aax::PluginInstance& plugin, const OstAaxViewContainer& container)
        : owner (ownerInstance), view (plugin, container) {}

    OstAaxInstance& owner;
    Ostrel::aax::PluginView view;
};

/** What the host's opaque instance handle points to. The members are built in this order: the
    framework runs before the processor is created and after it is deleted, and the host sees the
    object as live for exactly that time. The open view, if any, goes before the processor; it must
    be closed on the message thread, so the instance table closes it before deleting the instance. */
struct OstAaxInstance
{
    Ostrel::aax::FrameworkSession session;
    Ostrel::aax::LiveObject liveObject;
    Ostrel::aax::PluginInstance plugin { Ostrel::aax::createAaxProcessor() };
    std::unique_ptr<OstAaxView> openView;
};
