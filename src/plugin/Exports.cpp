// The library's exported entry points. No exception crosses into the host: an error is
// reported by the module (exception hook or default error box) and kept for the host to read
// with KadroLastError.
#include "HostHandle.h"
#include "ModuleLifecycle.h"

#include "platform/ui/Abort.h"

#include <stdexcept>
#include <string>

#define KADRO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string &lastError()
{
    static std::string text;
    return text;
}

template <typename Action>
void entryPoint(Action action) noexcept
{
    lastError().clear();
    try {
        action();
    } catch (const ui::Abort &) {
    } catch (const std::exception &error) {
        lastError() = error.what();
        module::reportError(error);
    } catch (...) {
        lastError() = "Unknown error";
        module::reportError(std::runtime_error(lastError()));
    }
}

} // namespace

KADRO_EXPORT void DBSync(uint32_t, const KadroHostHandle *handle, uint32_t)
{
    entryPoint([handle] { module::dbSync(handle); });
}

KADRO_EXPORT void Ex_F_RAcertoPastaFechamentoViagem(uint32_t, uint8_t modal)
{
    entryPoint([modal] { module::openSettlementWindow(modal != 0); });
}

KADRO_EXPORT void LibExit(void)
{
    entryPoint([] { module::libExit(); });
}

KADRO_EXPORT const char *KadroLastError(void)
{
    return lastError().c_str();
}
