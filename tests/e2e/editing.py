"""Gestures of the editor screen shared by the journeys: what a user clicks and types."""

from support import CONTROL, ELEMENT, button, wait_until

WORKSPACE = "//*[contains(@class,'workspace')]"
NAME_FIELD = "//input[@aria-label='Nombre del proyecto']"
TEXT_AREA = "//textarea[@aria-label='Contenido del texto']"


def blank_project(j):
    j.press("Empezar en blanco")
    j.wait_for(WORKSPACE)


def rename(j, name):
    field = j.wait_for(NAME_FIELD)
    j.d.click(field)
    j.d.keys((CONTROL, "a"))
    j.d.type(field, name + "\ue007")
    wait_until("the new name", lambda: j.d.prop(field, "title") == name)


def add_from_menu(j, label):
    j.press("Añadir elemento")
    j.d.click(j.wait_for("//*[@role='menuitem'][.//span[normalize-space()='%s']]" % label))


def replace_text(j, text):
    """Types over the selected text element's content in the inspector."""
    area = j.wait_for(TEXT_AREA)
    j.d.click(area)
    j.d.keys((CONTROL, "a"))
    j.d.type(area, text)
    wait_until("the typed text", lambda: j.d.prop(area, "value") == text)


def add_text(j, text):
    """Adds a text element and types its content into the inspector."""
    before = j.d.find_all(TEXT_AREA)
    add_from_menu(j, "Texto")
    # Each element gets an inspector of its own: wait for the new text's field, or the keys
    # could go to the field of the element selected before.
    wait_until("the new text's field", lambda: [a for a in j.d.find_all(TEXT_AREA) if a not in before])
    replace_text(j, text)


def add_sticker(j, query, name):
    add_from_menu(j, "Pegatina")
    search = j.wait_for("//input[@aria-label='Buscar pegatinas']")
    j.d.type(search, query)
    j.d.click(j.wait_for("//div[contains(@class,'pegatinas-panel')]//button[@title='%s']" % name))
    j.gone("//div[contains(@class,'pegatinas-panel')]")


def layers(j):
    """The names in the layers panel, top first."""
    return j.d.texts("//section[contains(@class,'capas')]//span[contains(@class,'nombre')]")


def history(j):
    """The rows of the history panel ("Registro"), newest first."""
    if not j.d.find_all("//section[contains(@class,'registro')]"):
        j.press("Registro")
    j.wait_for("//section[contains(@class,'registro')]")
    return j.d.texts("//section[contains(@class,'registro')]//li//span[contains(@class,'que')]")


def gallery(j):
    if not j.d.find_all("//section[contains(@class,'galeria')]"):
        j.press("Galería")
    return j.wait_for("//section[contains(@class,'galeria')]")


def text_of_layer(j, name):
    """Selects a layer by its name and reads the text inspector's content."""
    j.d.click(
        j.wait_for(
            "//section[contains(@class,'capas')]//li/span[contains(@class,'nombre') and normalize-space()='%s']"
            % name
        )
    )
    return j.d.prop(j.wait_for(TEXT_AREA), "value")


def save_as_item(j, path):
    """Opens the save menu with the dialog's answer queued; answers "Guardar como…"."""
    j.app.answer(path)
    j.press("Más formas de guardar")
    return j.wait_for("//*[@role='menuitem'][.//span[normalize-space()='Guardar como…']]")


def save_as(j, path):
    j.d.click(save_as_item(j, path))


def undo_button_enabled(j):
    return j.d.enabled(j.d.find(button("Deshacer")))


def click_empty_canvas(j):
    """A click near the canvas's top left corner, where the cards keep nothing: it leaves any
    field and clears the selection, as a click on empty canvas does."""
    canvas = j.d.css(".lienzo canvas")[0]
    width, height = j.d.js(
        "const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];",
        {ELEMENT: canvas},
    )
    move = {
        "type": "pointerMove",
        "origin": {ELEMENT: canvas},
        "x": int(-width / 2 + 4),
        "y": int(-height / 2 + 4),
    }
    press = [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
    body = {"actions": [{"type": "pointer", "id": "raton", "actions": [move, *press]}]}
    j.d.request("POST", j.d.s("/actions"), body)
    j.d.request("DELETE", j.d.s("/actions"))


def drop(j, path):
    """A file dragged from the desktop onto the canvas's middle.

    WebDriver cannot start an operating-system drag, so the automation program's drop entry
    delivers what GTK would.
    """
    box = j.d.js(
        "const r = document.querySelector('.lienzo canvas').getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2];"
    )
    j.d.js(
        "window.webkit.messageHandlers.vantileTestDrop.postMessage({uris: arguments[0],"
        " x: arguments[1], y: arguments[2]});",
        "file://" + path.replace(" ", "%20") + "\r\n",
        int(box[0]),
        int(box[1]),
    )
