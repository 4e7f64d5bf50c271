#!/usr/bin/python3
"""Writes the WiX source of the Windows package (built by wixl) for the two sets of controls.

Nothing about the controls is listed here. Their COM registration comes from `tarn registry`
(the table each DLL's DllRegisterServer writes from) and their type-library registration from the
IDL generated from the member tables, so the package writes the keys registration would write,
with no self-registration. The version is the tool's (`tarn --version`, the CMake project's).

Usage: package_wxs.py TARN IDL_DIR X64_DIR X86_DIR OUTPUT.wxs (wixl runs in OUTPUT's folder: the
files are named relative to it)
X64_DIR and X86_DIR hold the (signed) files each set ships: every DLL is a control, and the
PROGRAMS get Start-menu shortcuts.
"""
import os
import pathlib
import re
import subprocess
import sys
import uuid
from xml.sax.saxutils import quoteattr

# Fixed for the life of the product: Windows Installer finds earlier versions by it.
UPGRADE_CODE = "6c0f4a53-2f8e-4b0e-9d0b-7a3e5b9c1d24"
# Component GUIDs are derived from it and the file's place, so they stay the same between builds.
COMPONENT_NAMESPACE = uuid.UUID(UPGRADE_CODE)
# The automation marshaler, which RegisterTypeLib names for every dual interface.
AUTOMATION_PROXY = "{00020424-0000-0000-C000-000000000046}"
PROGRAMS = {"Demo.exe": "Tarn Demo", "Linedesk.exe": "Tarn Linedesk"}
# Set: (folder in the zip and the package, Program Files folder, 64-bit registry view, the typelib's platform)
SETS = (("x64", "ProgramFiles64Folder", True, "win64"), ("x86", "ProgramFilesFolder", False, "win32"))


def tarn_version(tarn):
    text = subprocess.run([tarn, "--version"], check=True, capture_output=True, text=True).stdout
    return re.fullmatch(r"tarn (\d+\.\d+\.\d+)\s*", text).group(1)


def registry_sections(text):
    """A registry editor file as [(key below HKCR, deleted, [(value name or None, data)])]."""
    sections = []
    for line in text.replace("\r", "").split("\n"):
        header = re.fullmatch(r"\[(-?)HKEY_CLASSES_ROOT\\(.*)\]", line)
        if header:
            sections.append((header.group(2), header.group(1) == "-", []))
            continue
        value = re.fullmatch(r'(@|"((?:[^"\\]|\\.)*)")="((?:[^"\\]|\\.)*)"', line)
        if value:
            name = None if value.group(1) == "@" else unescape(value.group(2))
            sections[-1][2].append((name, unescape(value.group(3))))
    return sections


def unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def registration_rows(tarn, control, file_id):
    """(key, name, value) rows: the library's registry script, its owned keys removed whole."""
    written = subprocess.run([tarn, "registry", control, "--module", f"[#{file_id}]"], check=True,
                             capture_output=True, text=True).stdout
    removed = subprocess.run([tarn, "registry", control, "--unregister"], check=True,
                             capture_output=True, text=True).stdout
    rows = []
    # "*": made on install, deleted with everything below it on uninstall (as unregistration does).
    for key, deleted, _ in registry_sections(removed):
        if deleted:
            rows.append((key, "*", None))
    for key, deleted, values in registry_sections(written):
        if deleted:
            continue
        if not values:
            rows.append((key, "+", None))  # a key that is there for its name alone
        rows.extend((key, name, data) for name, data in values)
    return rows


# LIBFLAGS of a library's attributes, as RegisterTypeLib writes them in FLAGS.
LIBRARY_FLAGS = {"restricted": 1, "control": 2, "hidden": 4}


def type_library(idl_text):
    """The library's LIBID, help string and flags and its dual interfaces (IID, name), from the IDL."""
    blocks = re.findall(r"\[([^\[\]]*uuid\([^)]*\)[^\[\]]*)\]\s*(library|interface|coclass)\s+(\w+)", idl_text)
    libid = help_text = None
    flags = 0
    interfaces = []
    for attributes, kind, name in blocks:
        guid = "{" + re.search(r"uuid\(([^)]*)\)", attributes).group(1).upper() + "}"
        if kind == "library":
            libid = guid
            help_text = re.search(r'helpstring\("([^"]*)"\)', attributes).group(1)
            words = set(re.findall(r"\w+", attributes))
            flags = sum(value for word, value in LIBRARY_FLAGS.items() if word in words)
        elif kind == "interface" and ("dual" in attributes or "oleautomation" in attributes):
            interfaces.append((guid, name))
    return libid, help_text, flags, interfaces


def type_library_rows(idl_text, file_id, directory_id, platform):
    """The keys RegisterTypeLib writes for the library at [#file_id]. FLAGS leaves out the
    disk-image flag (8) that Wine's RegisterTypeLib adds and Windows' does not; HELPDIR is the
    folder as Windows Installer names it, with a final backslash."""
    libid, help_text, flags, interfaces = type_library(idl_text)
    version = "TypeLib\\" + libid + "\\1.0"
    rows = [("TypeLib\\" + libid, "*", None),
            (version, None, help_text),
            (version + "\\0\\" + platform, None, f"[#{file_id}]"),
            (version + "\\FLAGS", None, str(flags)),
            (version + "\\HELPDIR", None, f"[{directory_id}]")]
    for iid, name in interfaces:
        key = "Interface\\" + iid
        rows += [(key, "*", None), (key, None, name),
                 (key + "\\ProxyStubClsid", None, AUTOMATION_PROXY),
                 (key + "\\ProxyStubClsid32", None, AUTOMATION_PROXY),
                 (key + "\\TypeLib", None, libid), (key + "\\TypeLib", "Version", "1.0")]
    return rows


def registry_xml(rows):
    lines = []
    for key, name, value in rows:
        attributes = f'Root="HKCR" Key={quoteattr(key)} Type="string"'
        if name is not None:
            attributes += f" Name={quoteattr(name)}"
        # A key's own row ("*", "+") has no value: "" is stored as the null the table wants.
        attributes += f" Value={quoteattr(value or '')}"
        lines.append(f"            <RegistryValue {attributes}/>")
    return lines


def component_guid(place):
    return str(uuid.uuid5(COMPONENT_NAMESPACE, place)).upper()


def set_components(tarn, idl_dir, folder, set_dir, win64, platform, output_dir):
    directory_id = "INSTALLDIR_" + folder
    lines, refs = [], []
    files = sorted(p for p in pathlib.Path(set_dir).iterdir() if p.suffix in (".dll", ".exe"))
    for path in files:
        file_id = f"{folder}_{path.name}"
        component_id = f"{folder}_{path.stem}"
        refs.append(component_id)
        lines.append(f'          <Component Id="{component_id}" Guid="{component_guid(folder + "/" + path.name)}"'
                     f' Win64="{"yes" if win64 else "no"}">')
        lines.append(f'            <File Id="{file_id}" Name="{path.name}" Source={quoteattr(os.path.relpath(path, output_dir))}'
                     ' KeyPath="yes"/>')
        if path.suffix == ".dll":
            idl = (pathlib.Path(idl_dir) / (path.stem + ".idl")).read_text()
            lines += registry_xml(registration_rows(tarn, path.stem, file_id) +
                                  type_library_rows(idl, file_id, directory_id, platform))
        lines.append("          </Component>")
    missing = set(PROGRAMS) - {p.name for p in files}
    if missing:
        sys.exit(f"package_wxs.py: {set_dir} lacks {', '.join(sorted(missing))}")
    return directory_id, lines, refs


def shortcut_lines():
    lines = [f'          <Component Id="StartMenu" Guid="{component_guid("StartMenu")}" Win64="yes">']
    for folder, _, win64, _ in SETS:
        for program, title in PROGRAMS.items():
            name = title if win64 else title + " (32-bit)"
            lines.append(f'            <Shortcut Id="{folder}_{program.split(".")[0]}_shortcut" Name="{name}"'
                         f' Target="[#{folder}_{program}]" WorkingDirectory="INSTALLDIR_{folder}"/>')
    lines.append('            <RemoveFolder Id="StartMenuFolder" On="uninstall"/>')
    lines.append("          </Component>")
    return lines


def main():
    tarn, idl_dir, x64_dir, x86_dir, output = sys.argv[1:6]
    version = tarn_version(tarn)
    directories, refs = [], []
    for (folder, program_files, win64, platform), set_dir in zip(SETS, (x64_dir, x86_dir)):
        directory_id, lines, set_refs = set_components(tarn, idl_dir, folder, set_dir, win64, platform,
                                                            pathlib.Path(output).parent)
        directories += [f'      <Directory Id="{program_files}">',
                        f'        <Directory Id="{directory_id}" Name="Tarn">', *lines,
                        "        </Directory>", "      </Directory>"]
        refs += set_refs
    directories += ['      <Directory Id="ProgramMenuFolder">', '        <Directory Id="TarnMenu" Name="Tarn">',
                    *shortcut_lines(), "        </Directory>", "      </Directory>"]
    refs.append("StartMenu")
    text = "\n".join([
        '<?xml version="1.0" encoding="utf-8"?>',
        '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
        f'  <Product Id="*" Name="Tarn barcode controls" Language="1033" Version="{version}"'
        f' Manufacturer="Tarn" UpgradeCode="{UPGRADE_CODE}">',
        '    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"'
        ' Description="Tarn barcode controls (64-bit and 32-bit)"/>',
        '    <Media Id="1" Cabinet="tarn.cab" EmbedCab="yes"/>',
        '    <MajorUpgrade DowngradeErrorMessage="A newer version of the Tarn barcode controls is installed."/>',
        '    <Directory Id="TARGETDIR" Name="SourceDir">', *directories, "    </Directory>",
        '    <Feature Id="Controls" Title="Tarn barcode controls" Level="1">',
        *[f'      <ComponentRef Id="{ref}"/>' for ref in refs], "    </Feature>",
        "  </Product>", "</Wix>", ""])
    pathlib.Path(output).write_text(text)


if __name__ == "__main__":
    main()
