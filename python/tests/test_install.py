"""The package installs offline with Debian's pip and finds libtarn where it is looked for."""

import os
import re
import shutil
import subprocess
import sys

import tarn
from conftest import BUILD_DIR, PACKAGE_ROOT

LIBRARY = os.path.realpath(os.environ["TARN_LIBRARY"])
# Prints where the library was loaded from and a pattern row drawn through it.
PROBE = "import tarn, tarn._capi as c; print(c.library().cdll._name); print(tarn.pattern('datamatrix', '1')[0])"


def probe(python, environment, cwd):
    done = subprocess.run([python, "-c", PROBE], capture_output=True, text=True, env=environment, cwd=cwd)
    assert done.returncode == 0, done.stderr
    return done.stdout.split()


def without_library_variable(**extra):
    environment = {key: value for key, value in os.environ.items() if key not in ("TARN_LIBRARY", "PYTHONPATH")}
    environment.update(extra)
    return environment


def test_pip_installs_offline_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip", venv], check=True)
    python = str(venv / "bin" / "python")
    # pip builds in the source folder: a copy keeps the tree clean.
    source = shutil.copytree(PACKAGE_ROOT, tmp_path / "source", ignore=shutil.ignore_patterns("tests", "__pycache__"))
    # Debian's pip from outside installs into the environment's python: no network, no build isolation.
    subprocess.run([sys.executable, "-m", "pip", "--python", python, "install", "--quiet", "--no-index",
                    "--no-build-isolation", "--no-cache-dir", source], check=True,
                   env=without_library_variable(PIP_DISABLE_PIP_VERSION_CHECK="1"))
    shutil.copy(LIBRARY, venv / "lib" / f"python{sys.version_info[0]}.{sys.version_info[1]}" / "site-packages"
                / "tarn" / "libtarn.so.1")
    loaded, row = probe(python, without_library_variable(), cwd=tmp_path)
    assert loaded.startswith(str(venv)) and row == "1010101010"


def test_tarn_library_names_the_only_library_tried(tmp_path):
    missing = tmp_path / "libtarn.so.1"
    done = subprocess.run([sys.executable, "-c", PROBE], capture_output=True, text=True, cwd=tmp_path,
                          env=without_library_variable(TARN_LIBRARY=str(missing), PYTHONPATH=PACKAGE_ROOT))
    assert done.returncode != 0 and f"{missing}: no such file" in done.stderr


def test_make_install_puts_the_package_where_it_finds_the_installed_library(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True, capture_output=True)
    packages = [root for root, folders, _ in os.walk(prefix) if "tarn" in folders and root.endswith("-packages")]
    assert len(packages) == 1
    loaded, row = probe(sys.executable, without_library_variable(PYTHONPATH=packages[0]), cwd=tmp_path)
    assert os.path.realpath(loaded).startswith(str(prefix)) and row == "1010101010"


def test_the_package_is_released_with_the_library_it_needs():
    # pyproject.toml's version follows the CMake project's, which tarn_version() reports; the package
    # loads no library older than the one that brought every function it calls.
    with open(os.path.join(PACKAGE_ROOT, "pyproject.toml"), encoding="utf-8") as pyproject:
        declared = re.search(r'^version = "([^"]+)"$', pyproject.read(), re.MULTILINE).group(1)
    assert declared == tarn.version()
    assert tarn._capi.version_of(tarn._capi.library().cdll) >= tarn._capi.REQUIRED_VERSION
