// The GUI particles a panel shows (looping effects placed by a script): each
// belongs to the panel; the screen keeps a registry of them by id.
#include "ui/gui.h"
#include "ui/gui_panel.h"
#include "world/item.h"

void GuiPanel::updateParticles() {
    PtrListNode<Item>* node = particles.first;
    while (node) {
        Item* particle = node->value;
        if (particle && !particle->dead) {
            particle->update();
            node = node->next;
            continue;
        }
        if (owner) owner->particles.remove(particle);
        node = particles.eraseNode(node);
    }
}

void GuiPanel::renderParticles() {
    for (PtrListNode<Item>* node = particles.first; node; node = node->next)
        if (node->value) node->value->render();
}

void GuiPanel::deleteParticles() {
    if (owner)
        for (PtrListNode<Item>* node = particles.first; node; node = node->next) owner->particles.remove(node->value);
    particles.deleteAll();
}
