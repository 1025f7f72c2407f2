#pragma once

// The one guard of every library edge: exported functions, interface operations that
// another library calls, and procedures of user code that the window system calls. No
// exception crosses an edge; what a body throws becomes the edge's own failure result.
//
//   return zn::GuardEdge(FALSE, [&] { ... return TRUE; });
//   return zn::GuardEdge([&](const zn::Fault& fault) { return Record(fault); }, [&] { ... });
//
// The first argument is the failure result itself, or a handler that maps the fault to
// the layer's error code, records it where the layer records errors, and returns the
// edge's result. The handler runs once per fault, at the edge the fault reached first; a
// guarded callee has already turned its own faults into results, so nothing is recorded
// twice. Handlers must not throw.

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

namespace zn {

enum class FaultKind {
    kOutOfMemory,  // std::bad_alloc
    kException,    // any other exception
};

struct Fault {
    FaultKind kind = FaultKind::kException;
    const char* what = "";  // the exception's text; valid while the handler runs
};

// The exception being handled, classified. Only inside a catch block.
inline Fault CurrentFault() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc& e) {
        return {FaultKind::kOutOfMemory, e.what()};
    } catch (const std::exception& e) {
        return {FaultKind::kException, e.what()};
    } catch (...) {
        return {FaultKind::kException, "unknown exception"};
    }
}

// The handler of an edge without a result: the fault ends there.
inline constexpr auto kNoResult = [](const Fault&) noexcept {};

template <typename OnFault, typename Body>
auto GuardEdge(OnFault&& on_fault, Body&& body) noexcept -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    try {
        return body();
    } catch (...) {
        const Fault fault = CurrentFault();
        if constexpr (std::is_invocable_v<OnFault&, const Fault&>) {
            return static_cast<Result>(on_fault(fault));
        } else {
            (void)fault;
            return static_cast<Result>(on_fault);
        }
    }
}

// Runs `undo` when the scope is left by an exception, and only then: what a body took
// (a lock held across calls, a frame begun) is given back before the fault reaches the
// edge. `undo` must not throw.
template <typename Undo>
class OnUnwind {
public:
    explicit OnUnwind(Undo undo) : m_undo(std::move(undo)), m_exceptions(std::uncaught_exceptions()) {}
    ~OnUnwind() {
        if (std::uncaught_exceptions() > m_exceptions)
            m_undo();
    }
    OnUnwind(const OnUnwind&) = delete;
    OnUnwind& operator=(const OnUnwind&) = delete;

private:
    Undo m_undo;
    int m_exceptions;
};

}  // namespace zn
