#pragma once
// The up-down form of a spin edit's step buttons: the framework's up-down held at
// position 0 in the range -1..1, so that every step of it is one click (next or
// previous) and nothing else. Its width is always DefBtnWidth.
#include <memory>

#include "platform/framework/UpDown.h"

class TUxUpDown : public TUpDown {
public:
    explicit TUxUpDown(TComponent* AOwner);
    ~TUxUpDown() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    // The step moved the position to +1 or -1: report it as next or previous, then
    // put the position back to 0.
    void Click(TUDBtnType Button) override;

private:
    bool clicking_ = false;
    // False once the up-down is destroyed: the click's handler may free it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
