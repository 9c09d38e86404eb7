/*
 * Shows and hides a screen layer by switching the active flag of its object.
 */
#include "game/ui_base_layer.h"

#include "engine/core/game_object.h"

namespace discarena {

void UiBaseLayer::OpenUi() { gameObject().SetActive(true); }

void UiBaseLayer::CloseUi() { gameObject().SetActive(false); }

bool UiBaseLayer::isOpen() const { return gameObject().activeSelf(); }

}  // namespace discarena
