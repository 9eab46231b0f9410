#pragma once
// A button: a normal and a selected look, and the content-written calls made when it is clicked
// (pressed and released on it while interactable).
#include <string>
#include <vector>

#include "engine/core/OperationCall.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

class Button : public Selectable {
public:
    Color normalColor{1, 1, 1, 1};
    Color selectedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Pictures of the content folder; an empty selected picture keeps the normal one.
    std::string normalPicture;
    std::string selectedPicture;
    std::vector<OperationCall> onClick;

    /// What a click does: selects the button and makes its calls, in order (nothing while not
    /// interactable). Scripts and game code may call it directly.
    void click();

    Color currentColor() const;
    const std::string& currentPicture() const;

    void onPointerClick() override;
    static void describe(TypeBuilder<Button>& type);
};

}  // namespace engine
