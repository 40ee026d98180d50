"""Libraries that the timer loads while it runs come from the system folder: a library of the
same name planted next to the program (as in a downloads folder) is never loaded. Wine loads a
library from the program's folder only when it is told to prefer native ones, so the session
prefers them for the planted names: a program that searched its own folder first would load
the planted copy."""
import os
import shutil
import sys
import time

from timer_e2e import Suite, WineSession, settings_xml

timer_exe, probe_exe, planted = sys.argv[1], sys.argv[2], sys.argv[3:]
names = [os.path.basename(p) for p in planted]


def planted_libraries_are_never_loaded():
    overrides = ",".join(os.path.splitext(n)[0] for n in names) + "=n,b"
    with WineSession(timer_exe, probe_exe, dll_overrides=overrides) as wine:
        for library in planted:
            shutil.copy(library, wine.app_dir)
        markers = [os.path.join(wine.app_dir, n + ".loaded") for n in names]
        # The planted copies work: loaded by their full path, they leave their marker.
        for name, marker in zip(names, markers):
            wine.probe("load", "Z:" + os.path.join(wine.app_dir, name).replace("/", "\\"))
            assert os.path.exists(marker), f"the planted {name} does not leave its marker"
            os.remove(marker)

        with open(wine.settings_path, "w") as f:
            f.write(settings_xml(shut_down=0, hibernate=1))
        wine.start()
        time.sleep(1)
        loaded = [n for n, m in zip(names, markers) if os.path.exists(m)]
        assert not loaded, f"the timer loaded the planted {', '.join(loaded)}"
        # The system's power library answered: hibernation is offered (Wine allows it).
        hibernate = wine.control(text="Hibernate", cls="Button")
        assert hibernate.enabled and hibernate.checked == 1, "Hibernate is greyed out"


suite = Suite()
suite.check("planted libraries next to the program are never loaded",
            planted_libraries_are_never_loaded)
suite.finish()
