/*
 * Holds the process-wide current user-interface services behind a mutex and names button sets and
 * results. CurrentServices creates the console default on first use; SetServices swaps in another
 * implementation and hands back the old one. ScopedServices does that swap for its lifetime, so
 * nested guards must end in reverse order.
 */
#include "platform/ui/Services.h"

#include <unistd.h>

#include <iostream>
#include <mutex>

#include "platform/ui/ConsoleServices.h"

namespace ui {
namespace {

std::mutex g_servicesMutex;
std::shared_ptr<Services> g_services;

std::shared_ptr<Services> MakeDefault() {
    ConsoleOptions options;
    // Tells the console services whether standard error is a terminal or is redirected.
    options.terminal = ::isatty(STDERR_FILENO) != 0;
    return std::make_shared<ConsoleServices>(std::cerr, options);
}

}  // namespace

std::string_view ButtonsName(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return "OK";
        case Buttons::OkCancel: return "OK/Cancel";
        case Buttons::YesNo: return "Yes/No";
    }
    return "?";
}

std::string_view ResultName(int result) {
    switch (result) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDYES: return "Yes";
        case IDNO: return "No";
        default: return "?";
    }
}

std::shared_ptr<Services> CurrentServices() {
    std::lock_guard lock(g_servicesMutex);
    if (!g_services) g_services = MakeDefault();
    return g_services;
}

std::shared_ptr<Services> SetServices(std::shared_ptr<Services> services) {
    std::lock_guard lock(g_servicesMutex);
    // Null when nothing was installed or asked for yet; passing that null back, as ~ScopedServices
    // may, installs a new default.
    std::shared_ptr<Services> previous = std::move(g_services);
    g_services = services ? std::move(services) : MakeDefault();
    return previous;
}

ScopedServices::ScopedServices(std::shared_ptr<Services> services)
    : m_previous(SetServices(std::move(services))) {}

ScopedServices::~ScopedServices() { SetServices(std::move(m_previous)); }

}  // namespace ui

std::string AfxGetUserName() { return ui::CurrentServices()->GetUserName(); }
