#pragma once
// Clean-up that runs when a scope is left: always (ScopeGuard), or only when it is left by
// an exception (OnFailure), which then goes on unchanged. A clean-up that throws while an
// exception is already on its way is silenced, so the first error is the one reported.

#include <exception>
#include <utility>

namespace utils {

template <class F> class ScopeGuard
{
public:
    explicit ScopeGuard(F cleanup) : cleanup_(std::move(cleanup)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() noexcept(false)
    {
        if (!active_)
            return;
        if (std::uncaught_exceptions() > exceptionsAtStart_) {
            try {
                cleanup_();
            } catch (...) {
            }
        } else {
            cleanup_();
        }
    }
    // The clean-up will not run.
    void Dismiss() { active_ = false; }

protected:
    bool active_ = true;
    int exceptionsAtStart_ = std::uncaught_exceptions();

private:
    F cleanup_;
};

// Runs the clean-up only when the scope is left by an exception.
template <class F> class OnFailure : public ScopeGuard<F>
{
public:
    explicit OnFailure(F cleanup) : ScopeGuard<F>(std::move(cleanup)) {}
    ~OnFailure()
    {
        if (std::uncaught_exceptions() <= this->exceptionsAtStart_)
            this->Dismiss();
    }
};

} // namespace utils
