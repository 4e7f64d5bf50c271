#pragma once
// A non-owning reference to a callable, for the draw routines handed to the exports: cheaper than
// std::function (no allocation) and valid only while the referenced callable lives.
#include <memory>
#include <type_traits>
#include <utility>

namespace tarn {

template <typename Signature>
class FunctionRef;

template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
 public:
  // A plain function is kept as a function pointer, any other callable by its address.
  template <typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
             std::is_invocable_r_v<Result, Callable&, Args...>)
  FunctionRef(Callable&& callable) {  // NOLINT: implicit on purpose, like a function pointer
    using Target = std::remove_reference_t<Callable>;
    if constexpr (std::is_function_v<Target>) {
      target_.function = reinterpret_cast<void (*)()>(&callable);
      call_ = [](Storage target, Args... args) -> Result {
        return reinterpret_cast<Target*>(target.function)(std::forward<Args>(args)...);
      };
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
      call_ = [](Storage target, Args... args) -> Result {
        return (*static_cast<Target*>(target.object))(std::forward<Args>(args)...);
      };
    }
  }

  Result operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

 private:
  union Storage {
    void* object;
    void (*function)();
  };
  Storage target_{};
  Result (*call_)(Storage, Args...) = nullptr;
};

}  // namespace tarn
