/*
 * Keeps the registered panel factory in a function-local static, so registering works whatever the
 * order of static initialisation.
 */
#include "charts/GvFlowPanel.h"

namespace {
TGvFlowPanelFactory &factory()
{
    static TGvFlowPanelFactory f;
    return f;
}
} // namespace

void RegisterGvFlowPanel(TGvFlowPanelFactory Factory)
{
    factory() = std::move(Factory);
}

TGvFlowPanel *CreateGvFlowPanel(TDidIriz &DidIriz_)
{
    return factory() ? factory()(DidIriz_) : nullptr;
}
