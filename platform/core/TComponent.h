#pragma once

#include "core/TObject.h"

#include <memory>
#include <string>
#include <vector>

// An object that owns the components created with it as their owner and frees them with itself,
// the newest first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner) : Owner_(Owner) {}
    ~TComponent() override { DestroyComponents(); }

    std::string Name;

    // The class name as the layout names it (TSpeedButton, TForm1, ...).
    [[nodiscard]] virtual std::string ClassName() const { return "TComponent"; }

    [[nodiscard]] TComponent* Owner() const { return Owner_; }
    [[nodiscard]] std::size_t ComponentCount() const { return Components_.size(); }

    // Takes ownership of Component and returns it.
    template <class T> T* InsertComponent(std::unique_ptr<T> Component) {
        T* Inserted = Component.get();
        Components_.push_back(std::move(Component));
        return Inserted;
    }
    void DestroyComponents();

private:
    TComponent* Owner_;
    std::vector<std::unique_ptr<TComponent>> Components_;
};
