/*
 * Reads an error's text by rethrowing it; null is answered first because rethrowing a null pointer
 * is undefined.
 */
#include "platform/services/AdClient.h"

namespace services {

std::string AdError::TextOf(std::exception_ptr error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

}  // namespace services
