/*
 * Turns an amount and an optional limit into a short label, and keeps one such label in step with
 * a resource's balance. ResourceDisplay subscribes to the manager's taken and given events, and
 * each event for its own type leads through Refresh to SetNumber. SetNumber remembers the last
 * pair, so repeated calls with the same values cost almost nothing.
 */
#include "game/presentation/ui/number_display.h"

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/core/helpers/number_text.h"
#include "game/economy/resource_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(ResourceDisplay);

void NumberDisplay::SetNumber(uint64_t amount, uint64_t limit) {
    // m_Shown lets the first call through even for 0 and 0, which equal the fields' starting
    // values.
    if (m_Shown && amount == m_Amount && limit == m_Limit) return;
    m_Shown = true;
    m_Amount = amount;
    m_Limit = limit;
    UiText* text = numberText.Get();
    if (!text) return;
    std::string shown = Extantions::ToShortString(amount);
    // A limit of 0 means no limit, so the amount stands alone.
    if (limit != 0) {
        shown += '/';
        shown += Extantions::ToShortString(limit);
    }
    // Different amounts can shorten to the same text, and then the label is left untouched.
    if (text->Text() != shown) text->SetText(std::move(shown));
}

void NumberDisplay::SetIcon(const ResourceIcon& icon) {
    if (UiImage* image = iconImage.Get()) icon.ShowOn(*image);
}

void ResourceDisplay::OnStart() {
    m_RM = ResourceManager::Instance();
    if (!m_RM) {
        Log::Error("ResourceDisplay {} finds no ResourceManager; it shows nothing", GetNode().Name());
        return;
    }
    m_Taken = m_RM->onResourceTaken().Subscribe([this](ResourceType t, uint64_t) {
        if (t == type) Refresh();
    });
    m_Given = m_RM->onResourceGiven().Subscribe([this](ResourceType t, uint64_t) {
        if (t == type) Refresh();
    });
    if (const auto icon = m_RM->GetResourceData(type).Icon) SetIcon(*icon);
    // The events report only changes, so the starting balance has to be drawn here.
    Refresh();
}

void ResourceDisplay::Refresh() {
    if (m_RM) SetNumber(m_RM->Amount(type), m_RM->LimitAmount(type));
}

} // namespace mq
