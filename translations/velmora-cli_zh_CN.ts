<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CliTool</name>
    <message>
        <source>print each form as one JSON object on a line of its own</source>
        <translation>将每份任免表输出为一行 JSON 对象</translation>
    </message>
    <message>
        <source>realign the resume of each form and save it</source>
        <translation>重新对齐每份任免表的简历并保存</translation>
    </message>
    <message>
        <source>the printed forms of the files, in order, in one PDF</source>
        <translation>将各文件的打印表按顺序合成一个 PDF</translation>
    </message>
    <message>
        <source>the standing-committee deck of the persons named by the lines</source>
        <translation>生成各行所列人员的常委会演示文稿</translation>
    </message>
    <message>
        <source>the summaries of the persons named by the lines (a form's
base name, optionally followed by K), as a check report</source>
        <translation>将各行所列人员（任免表文件名，可后接 K）的简要情况
生成审核报告</translation>
    </message>
    <message>
        <source>a Word document of the form, beside it unless --out names one</source>
        <translation>生成任免表的 Word 文档，未用 --out 指定时放在其旁边</translation>
    </message>
    <message>
        <source>the cadre roster (干部名册) of the forms, one row per form,
a folder's forms in the file menu's order</source>
        <translation>生成任免表的干部名册，每份任免表一行，
文件夹中的任免表按文件菜单的顺序排列</translation>
    </message>
    <message>
        <source>audits the forms and lists the findings; exit status 1
when a form has an error</source>
        <translation>审核任免表并列出发现的问题；有任免表存在错误时
退出状态为 1</translation>
    </message>
    <message>
        <source>the file to write</source>
        <translation>要写入的文件</translation>
    </message>
    <message>
        <source>the date ages are worked out as of (default: today)</source>
        <translation>计算年龄的截止日期（默认为今天）</translation>
    </message>
    <message>
        <source>the folder of the forms and investigation material</source>
        <translation>任免表和考察材料所在的文件夹</translation>
    </message>
    <message>
        <source>ages as of --cutoff rather than each form's own age date</source>
        <translation>年龄按 --cutoff 计算，而不按各任免表自身的年龄计算日期</translation>
    </message>
    <message>
        <source>print the proposed posts</source>
        <translation>打印拟任职务</translation>
    </message>
    <message>
        <source>realign the resumes before printing</source>
        <translation>打印前重新对齐简历</translation>
    </message>
    <message>
        <source>print the findings as one JSON array</source>
        <translation>以一个 JSON 数组输出发现的问题</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>用法：</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>显示版本号</translation>
    </message>
    <message>
        <source>how to use one command</source>
        <translation>显示某个命令的用法</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>用法：%1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>--cutoff takes a date as YYYY-MM-DD: %1</source>
        <translation>--cutoff 的日期应写作 YYYY-MM-DD：%1</translation>
    </message>
    <message>
        <source>no such form file: %1</source>
        <translation>任免表文件不存在：%1</translation>
    </message>
    <message>
        <source>cannot read form file: %1</source>
        <translation>无法读取任免表文件：%1</translation>
    </message>
    <message>
        <source>not a regular file: %1</source>
        <translation>不是普通文件：%1</translation>
    </message>
    <message>
        <source>far too large for a form file: %1</source>
        <translation>文件过大，不可能是任免表文件：%1</translation>
    </message>
    <message>
        <source>left unchanged: %1</source>
        <translation>未作改动：%1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a failure and its cause</comment>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>no permission to read the file</source>
        <translation>没有读取该文件的权限</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>读取该文件时出错</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>far too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>the file is not GBK text</source>
        <translation>该文件不是 GBK 编码的文本</translation>
    </message>
    <message>
        <source>there is more text after the record</source>
        <translation>记录之后还有其他文字</translation>
    </message>
    <message>
        <source>the record's last field has no closing quote</source>
        <translation>记录的最后一项缺少结束引号</translation>
    </message>
    <message>
        <source>neither a Word document nor an HTML page nor text, or damaged or encrypted</source>
        <translation>不是可读取的 Word 文档、网页或文本文件，或已损坏、加密</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>文件夹不存在</translation>
    </message>
    <message>
        <source>no permission to write in the folder</source>
        <translation>没有在该文件夹中写文件的权限</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>该文件是只读的</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘空间已满</translation>
    </message>
    <message>
        <source>the file may be open in another program, or the disk failed</source>
        <translation>文件可能正被其他程序使用，或磁盘出错</translation>
    </message>
    <message>
        <source>no line names a readable form; nothing written</source>
        <translation>没有一行对应可读取的任免表，未写入任何文件</translation>
    </message>
    <message>
        <source>stopped; nothing written</source>
        <translation>已停止，未写入任何文件</translation>
    </message>
    <message>
        <source>converted from %1 to GBK: %2</source>
        <translation>已由%1编码转换为GBK编码：%2</translation>
    </message>
    <message>
        <source>not a form file</source>
        <translation>不是任免表文件</translation>
    </message>
    <message>
        <source>not a form file: %1</source>
        <translation>不是任免表文件：%1</translation>
    </message>
    <message>
        <source>changed on disk after it was read; left as it is</source>
        <translation>读取之后已被其他程序修改，未作改动</translation>
    </message>
    <message>
        <source>changed while aligning; left as it is: %1</source>
        <translation>对齐期间已被其他程序修改，未作改动：%1</translation>
    </message>
    <message>
        <source>cannot write: %1</source>
        <translation>无法写入：%1</translation>
    </message>
    <message>
        <source>%1 takes --folder DIR, --out FILE and one or more names</source>
        <translation>%1 需要 --folder DIR、--out FILE 和一个或多个姓名</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>未指定命令</translation>
    </message>
    <message>
        <source>unknown command: %1</source>
        <translation>未知命令：%1</translation>
    </message>
    <message>
        <source>show takes one or more folders or form files</source>
        <translation>show 需要一个或多个文件夹或任免表文件</translation>
    </message>
    <message>
        <source>align takes one or more folders or form files</source>
        <translation>align 需要一个或多个文件夹或任免表文件</translation>
    </message>
    <message>
        <source>audit takes one or more folders or form files</source>
        <translation>audit 需要一个或多个文件夹或任免表文件</translation>
    </message>
    <message>
        <source>not a photo (a folder): %1</source>
        <translation>不是照片（是文件夹）：%1</translation>
    </message>
    <message>
        <source>cannot sync the forms to disk; none was changed</source>
        <translation>无法将任免表同步写入磁盘，所有任免表均未改动</translation>
    </message>
    <message>
        <source>no line names a readable form; nothing written: %1</source>
        <translation>没有一行对应可读取的任免表，未写入任何文件：%1</translation>
    </message>
    <message>
        <source>left out: %1</source>
        <translation>未收录：%1</translation>
    </message>
    <message>
        <source>wrote %1</source>
        <translation>已写入 %1</translation>
    </message>
    <message>
        <source>%1; nothing written</source>
        <translation>未写入任何文件 (%1)</translation>
    </message>
    <message>
        <source>the photo is larger than %1 × %1 pixels and is left out: %2</source>
        <translation>照片大于 %1 × %1 像素，未收录：%2</translation>
    </message>
    <message>
        <source>the photo cannot be read and is left out: %1</source>
        <translation>照片无法读取，未收录：%1</translation>
    </message>
    <message>
        <source>pdf takes --out FILE.pdf and one or more folders or form files</source>
        <translation>pdf 需要 --out FILE.pdf 和一个或多个文件夹或任免表文件</translation>
    </message>
    <message>
        <source>%1: the resume continues on %2 extra page(s) 干部任免审批表（续）</source>
        <translation>%1：简历续写在另外 %2 页干部任免审批表（续）上</translation>
    </message>
    <message>
        <source>%1: %2 (%3) does not fit its box even at the smallest size and is cut</source>
        <translation>%1：%2（%3）用最小字号也放不进所在格，超出部分被截去</translation>
    </message>
    <message>
        <source>no form could be read; nothing written</source>
        <translation>没有可读取的任免表，未写入任何文件</translation>
    </message>
    <message>
        <source>%1 (%2 forms, %3 pages)</source>
        <translation>%1（任免表 %2 份，共 %3 页）</translation>
    </message>
    <message>
        <source>doc takes approval, report or review and a form file</source>
        <translation>doc 需要 approval、report 或 review 以及一个任免表文件</translation>
    </message>
    <message>
        <source>doc takes exactly one form file</source>
        <translation>doc 只接受一个任免表文件</translation>
    </message>
    <message>
        <source>the file is open in another program: %1</source>
        <translation>该文件已在其他程序中打开：%1</translation>
    </message>
    <message>
        <source>cannot make the deck: %1</source>
        <translation>无法生成演示文稿：%1</translation>
    </message>
    <message>
        <source>cannot read the investigation material of %1: %2</source>
        <translation>无法读取%1同志的考察材料：%2</translation>
    </message>
    <message>
        <source>roster takes --out FILE.xlsx or FILE.csv and one or more folders or form files</source>
        <translation>roster 需要 --out FILE.xlsx 或 FILE.csv 以及一个或多个文件夹或任免表文件</translation>
    </message>
    <message>
        <source>roster writes an .xlsx or a .csv file: %1</source>
        <translation>roster 只能写入 .xlsx 或 .csv 文件：%1</translation>
    </message>
    <message>
        <source>%1 (%2 forms)</source>
        <translation>%1（任免表 %2 份）</translation>
    </message>
    <message>
        <source>cannot start %1</source>
        <translation>无法启动 %1</translation>
    </message>
</context>
</TS>
