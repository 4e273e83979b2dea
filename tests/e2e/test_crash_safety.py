"""Crash safety: the program is killed at random moments while it edits and saves.

After every kill the project file is a whole archive with the old or the new content, and the
project's workspace reopens in the program at the last edit it had written. The number of kills
is VANTILE_CRASH_KILLS (default 10); the figures are printed at the end.
"""

import json
import os
import random
import signal
import threading
import time

import editing as e
from support import Journey, check_project_file, wait_until

KILLS = int(os.environ.get("VANTILE_CRASH_KILLS", "10"))
START = "Hola"


def read_history(path):
    """The complete lines of a history file, and whether its last line was cut short."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return [], False
    lines = raw.split(b"\n")
    torn = lines[-1] != b""  # every line written whole ends with a line feed
    entries = []
    for i, line in enumerate(lines[:-1]):
        entries.append(json.loads(line))  # a broken line before the last one fails here
    if torn:
        try:
            json.loads(lines[-1])
        except ValueError:
            pass
    return entries, torn


def written_text(workspace, element_id):
    """The text element's content as the workspace holds it: the document snapshot, then the
    history entries newer than the snapshot, in order. Also answers whether the history's last
    line was cut short."""
    with open(os.path.join(workspace, "document.json"), encoding="utf-8") as f:
        snapshot = json.load(f)
    with open(os.path.join(workspace, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    seq = snapshot.get("snapshotSeq", manifest.get("snapshotSeq", 0))
    text = next(el for el in snapshot["elements"] if el["id"] == element_id)["text"]
    entries, torn = read_history(os.path.join(workspace, "history.ndjson"))
    for entry in entries:
        op = entry["op"]
        if entry["seq"] <= seq or op.get("type") != "element.update":
            continue
        if op.get("id") == element_id:
            text = op["after"].get("text", text)
    return text, torn


class CrashSafety(Journey):
    def text_id(self, workspace):
        with open(os.path.join(workspace, "document.json"), encoding="utf-8") as f:
            doc = json.load(f)
        return next(el for el in doc["elements"] if el["type"] == "text")["id"]

    def kill_at(self, delay):
        pid = self.app.pid()
        timer = threading.Timer(delay, lambda: os.kill(pid, signal.SIGKILL))
        timer.start()
        return timer

    def open_workspace_copy(self, name):
        self.press("Abrir un proyecto…")
        item = self.wait_for(
            "//dialog[@open]//ul[contains(@class,'lista-proyectos')]//button[.//strong[normalize-space()='%s']]"
            % name
        )
        self.d.click(item)
        field = self.wait_for(e.NAME_FIELD)
        wait_until("the project", lambda: self.d.prop(field, "value") == name)

    def test_kills_while_editing_and_saving_lose_nothing_written(self):
        app, d = self.app, self.d
        rng = random.Random(os.environ.get("VANTILE_CRASH_SEED", "vantile"))
        path = os.path.join(app.home, "choque.vantile")

        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.rename(self, "Choque")
        e.add_text(self, START)
        e.save_as(self, path)
        self.wait_file("the first save", path)
        project_id = check_project_file(self, path)[1]["projectId"]
        workspace = os.path.join(app.data_dir, "projects", project_id)
        element = self.text_id(workspace)
        typed = START  # everything ever typed, in order: every state is a prefix of it
        figures = dict.fromkeys(
            ["kills", "during_save", "during_edit", "tmp_left", "torn_history", "file_changed"], 0
        )
        # How long one save takes here, from the click to the renamed file, measured as the
        # cycles save (the first save of a fresh start is the slowest): kills during saves are
        # spread over twice that span, so some land after the rename and some inside it.
        app.kill()
        save_time = 0
        for chunk in "xy":
            app.launch()
            self.open_workspace_copy("Choque")
            e.text_of_layer(self, "Texto")
            before = os.stat(path).st_mtime_ns
            d.type(d.find(e.TEXT_AREA), chunk)
            typed += chunk
            item = e.save_as_item(self, path)
            start = time.time()
            d.click(item)
            wait_until("the file rewritten", lambda: os.stat(path).st_mtime_ns != before)
            save_time = max(save_time, time.time() - start)
            app.kill()
        file_text = START + "xy"

        for cycle in range(KILLS):
            # On disk: a whole project file holding the old or the new text.
            _, _, document = check_project_file(self, path)
            saved = next(el for el in document["elements"] if el["id"] == element)["text"]
            self.assertTrue(typed.startswith(saved), (saved, typed))
            figures["file_changed"] += saved != file_text
            file_text = saved
            written, torn = written_text(workspace, element)
            figures["torn_history"] += torn
            self.assertTrue(typed.startswith(written), (written, typed))

            # In the program: the workspace copy shows exactly what was written.
            app.launch()
            self.open_workspace_copy("Choque")
            shown = e.text_of_layer(self, "Texto")
            self.assertEqual(shown, written, "after kill %d" % cycle)
            self.assertEqual(d.find_all("//*[@role='alert']"), [])

            # Type, then save or go on typing; the kill comes at a random moment of it.
            area = d.find(e.TEXT_AREA)
            typed = written + "%d" % (cycle % 10)
            d.type(area, "%d" % (cycle % 10))
            saving = cycle % 2 == 0
            cycle_start = time.time()
            timer = None
            try:
                if saving:
                    item = e.save_as_item(self, path)
                    timer = self.kill_at(rng.uniform(0, 2 * save_time))
                    d.click(item)
                else:
                    timer = self.kill_at(rng.uniform(0, 1.0))
                for burst in range(50):
                    chunk = "abcdefghij"[burst % 10]
                    typed += chunk
                    d.type(area, chunk)
                    if saving:
                        e.save_as(self, path)
            except (AssertionError, OSError):
                if timer is None:
                    raise  # a failure before any kill was due
                # Otherwise the program is gone.
            timer.join()
            app.wait_exit()
            app.driver.stop()
            figures["kills"] += 1
            figures["during_save" if saving else "during_edit"] += 1
            tmp = path + ".tmp"
            figures["tmp_left"] += os.path.exists(tmp) and os.stat(tmp).st_mtime >= cycle_start

        # The last file opens in the program from the command line.
        app.launch(path)
        field = self.wait_for(e.NAME_FIELD)
        wait_until("the project file to open", lambda: d.prop(field, "value") == "Choque")
        shown = e.text_of_layer(self, "Texto")
        self.assertTrue(typed.startswith(shown), (shown, typed))
        self.assertEqual(d.find_all("//*[@role='alert']"), [])
        # And it saves again over whatever a cut save left behind.
        area = d.find(e.TEXT_AREA)
        d.type(area, "!")
        before = os.stat(path).st_mtime_ns
        e.save_as(self, path)
        wait_until("the last save", lambda: os.stat(path).st_mtime_ns != before)
        _, _, document = check_project_file(self, path)
        last = next(el for el in document["elements"] if el["id"] == element)["text"]
        self.assertEqual(last, shown + "!")
        figures["save_s"] = save_time
        print(
            "\ncrash figures: %(kills)d kills (%(during_save)d while saving, one save taking "
            "%(save_s).2f s; %(during_edit)d while typing); %(file_changed)d file rewrites seen, "
            "%(tmp_left)d temporary files left by a cut save, %(torn_history)d cut last history "
            "lines; no file unreadable, no written edit lost" % figures
        )
