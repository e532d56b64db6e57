<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>config</name>
    <message>
        <source>设备配置</source>
        <translation>Device Configuration</translation>
    </message>
    <message>
        <source>端口没有打开,请先打开端口!</source>
        <translation>Port is not open, please open the port first!</translation>
    </message>
    <message>
        <source>打印机配置信息读取完毕!</source>
        <translation>Printer configuration read complete!</translation>
    </message>
    <message>
        <source>读打印机信息失败!</source>
        <translation>Failed to read the printer information!</translation>
    </message>
    <message>
        <source>更新打印机配置失败!</source>
        <translation>Failed to update the printer configuration!</translation>
    </message>
    <message>
        <source>更新完毕,请在打印机进退纸动作后复位打印机使配置生效!</source>
        <translation>Update complete. After the printer feeds and retracts the paper, reset the printer to apply the configuration!</translation>
    </message>
    <message>
        <source>更新完毕,请复位打印机使配置生效!</source>
        <translation>Update complete. Reset the printer to apply the configuration!</translation>
    </message>
    <message>
        <source>回复不是四位十六进制数: %1</source>
        <translation>The reply is not a 4-digit hex number: %1</translation>
    </message>
    <message>
        <source>保存文件失败</source>
        <translation>Failed to save the file</translation>
    </message>
    <message>
        <source>读取文件失败</source>
        <translation>Failed to read the file</translation>
    </message>
    <message>
        <source>文件中没有此型号的参数</source>
        <translation>The file holds no parameter of this model</translation>
    </message>
    <message>
        <source>对话框与文件中的参数相同</source>
        <translation>The dialog&apos;s parameters and the file&apos;s are the same</translation>
    </message>
    <message>
        <source>“%1”的值只能是十六进制数字!</source>
        <translation>“%1” may only contain hex digits!</translation>
    </message>
    <message>
        <source>“%1”的值超出范围: %2</source>
        <translation>“%1” is out of range: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 的值 &quot;%2&quot; 不是有效的十六进制数</source>
        <translation>&quot;%1&quot; value &quot;%2&quot; is not a valid hex number</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 的值 &quot;%2&quot; 不是有效的十进制数</source>
        <translation>&quot;%1&quot; value &quot;%2&quot; is not a valid decimal number</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 的值 &quot;%2&quot; 超出范围: %3</source>
        <translation>&quot;%1&quot; value &quot;%2&quot; is out of range: %3</translation>
    </message>
    <message>
        <source>键: %1</source>
        <translation>Key: %1</translation>
    </message>
    <message>
        <source>Ini文件(*.ini)|*.ini|所有文件(*.*)|*.*</source>
        <translation>INI files (*.ini)|*.ini|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>地址:0x%1</source>
        <translation>Address: 0x%1</translation>
    </message>
    <message>
        <source>比较文件</source>
        <translation>Compare File</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>键</source>
        <extracomment>A column: the parameter&apos;s key in the file.</extracomment>
        <translation>Key</translation>
    </message>
    <message>
        <source>对话框</source>
        <extracomment>A column: the value the dialog shows.</extracomment>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>端口名称:</source>
        <translation>Port name:</translation>
    </message>
    <message>
        <source>端口名称 ： %1</source>
        <translation>Port name: %1</translation>
    </message>
    <message>
        <source>读取 %1/%2</source>
        <translation>Reading %1/%2</translation>
    </message>
    <message>
        <source>写入 %1/%2</source>
        <translation>Writing %1/%2</translation>
    </message>
    <message>
        <source>读取已取消</source>
        <translation>Read cancelled</translation>
    </message>
    <message>
        <source>常用设置</source>
        <translation>Common Settings</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>机器特性设置</source>
        <translation>Machine Settings</translation>
    </message>
    <message>
        <source>读打印机</source>
        <translation>Read Printer</translation>
    </message>
    <message>
        <source>更新配置</source>
        <translation>Update Printer</translation>
    </message>
    <message>
        <source>读文件</source>
        <translation>Read File</translation>
    </message>
    <message>
        <source>写文件</source>
        <translation>Write File</translation>
    </message>
    <message>
        <source>液晶语言</source>
        <translation>LCD language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英文</source>
        <translation>English</translation>
    </message>
    <message>
        <source>液晶刷新标记</source>
        <translation>LCD refresh flag</translation>
    </message>
    <message>
        <source>不允许</source>
        <translation>Not allowed</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>自动校验开启位</source>
        <translation>Auto calibration</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>色带探测方式 </source>
        <translation>Ribbon detection </translation>
    </message>
    <message>
        <source>直接探测色带</source>
        <translation>Detect ribbon directly</translation>
    </message>
    <message>
        <source>通过光栅探测色带</source>
        <translation>Detect ribbon by encoder</translation>
    </message>
    <message>
        <source>蜂鸣器报警方式</source>
        <translation>Buzzer alarm</translation>
    </message>
    <message>
        <source>出错蜂鸣器只鸣叫一次</source>
        <translation>Beep once on error</translation>
    </message>
    <message>
        <source>出错蜂鸣器循环鸣叫</source>
        <translation>Beep repeatedly on error</translation>
    </message>
    <message>
        <source>报缺纸后处理</source>
        <translation>After paper out</translation>
    </message>
    <message>
        <source>报缺纸后不打印当前张</source>
        <translation>Do not print the current label</translation>
    </message>
    <message>
        <source>打印当前纸后报缺纸</source>
        <translation>Print the current label, then report</translation>
    </message>
    <message>
        <source>ACK信号</source>
        <translation>ACK signal</translation>
    </message>
    <message>
        <source>串口通信</source>
        <translation>Serial communication</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>邮政专用</source>
        <translation>Postal</translation>
    </message>
    <message>
        <source>热历史控制</source>
        <translation>Heat history control</translation>
    </message>
    <message>
        <source>无热历史控制</source>
        <translation>No heat history control</translation>
    </message>
    <message>
        <source>有热历史控制</source>
        <translation>Heat history control</translation>
    </message>
    <message>
        <source>是否打印历史记录</source>
        <translation>Print history records</translation>
    </message>
    <message>
        <source>不打印</source>
        <translation>Do not print</translation>
    </message>
    <message>
        <source>测试页中打印</source>
        <translation>Print on the test page</translation>
    </message>
    <message>
        <source>传感器类型</source>
        <translation>Sensor type</translation>
    </message>
    <message>
        <source>透射传感器1</source>
        <translation>Transmissive sensor 1</translation>
    </message>
    <message>
        <source>透射传感器2</source>
        <translation>Transmissive sensor 2</translation>
    </message>
    <message>
        <source>历史记录打印方式</source>
        <translation>History printing</translation>
    </message>
    <message>
        <source>明文打印</source>
        <translation>Plain text</translation>
    </message>
    <message>
        <source>暗文打印</source>
        <translation>Encoded</translation>
    </message>
    <message>
        <source>定位方式</source>
        <translation>Positioning</translation>
    </message>
    <message>
        <source>前沿</source>
        <translation>Leading edge</translation>
    </message>
    <message>
        <source>后沿</source>
        <translation>Trailing edge</translation>
    </message>
    <message>
        <source>半字节</source>
        <translation>Nibble</translation>
    </message>
    <message>
        <source>API模式</source>
        <translation>API mode</translation>
    </message>
    <message>
        <source>类模式</source>
        <translation>Class mode</translation>
    </message>
    <message>
        <source>打印过程校验控制方法</source>
        <translation>Calibrate while printing</translation>
    </message>
    <message>
        <source>以往自动校验控制方法</source>
        <translation>Previous auto calibration</translation>
    </message>
    <message>
        <source>打印头宽度: </source>
        <translation>Print head width: </translation>
    </message>
    <message>
        <source>地址:0x03</source>
        <translation>Address: 0x03</translation>
    </message>
    <message>
        <source>张数记录(张):</source>
        <translation>Label count (labels):</translation>
    </message>
    <message>
        <source>地址:0x0A</source>
        <translation>Address: 0x0A</translation>
    </message>
    <message>
        <source>距离记录(米):</source>
        <translation>Distance record (m):</translation>
    </message>
    <message>
        <source>地址:0x0C</source>
        <translation>Address: 0x0C</translation>
    </message>
    <message>
        <source>系统设置3</source>
        <translation>System settings 3</translation>
    </message>
    <message>
        <source>地址:0x1F</source>
        <translation>Address: 0x1F</translation>
    </message>
    <message>
        <source>通讯设置</source>
        <translation>Communication settings</translation>
    </message>
    <message>
        <source>地址:0x20</source>
        <translation>Address: 0x20</translation>
    </message>
    <message>
        <source>USB设备信息:</source>
        <translation>USB device information:</translation>
    </message>
    <message>
        <source>地址:0x40</source>
        <translation>Address: 0x40</translation>
    </message>
    <message>
        <source>最大选通:</source>
        <translation>Maximum strobe:</translation>
    </message>
    <message>
        <source>地址:0x27</source>
        <translation>Address: 0x27</translation>
    </message>
    <message>
        <source>传感器灵敏度:</source>
        <translation>Sensor sensitivity:</translation>
    </message>
    <message>
        <source>地址:0x2A</source>
        <translation>Address: 0x2A</translation>
    </message>
    <message>
        <source>发光强度(F):</source>
        <translation>Emitter intensity (F):</translation>
    </message>
    <message>
        <source>地址:0x2B</source>
        <translation>Address: 0x2B</translation>
    </message>
    <message>
        <source>发光强度(T):</source>
        <translation>Emitter intensity (T):</translation>
    </message>
    <message>
        <source>地址:0x2C</source>
        <translation>Address: 0x2C</translation>
    </message>
    <message>
        <source>打印头类型:</source>
        <translation>Print head type:</translation>
    </message>
    <message>
        <source>地址:0x2D</source>
        <translation>Address: 0x2D</translation>
    </message>
    <message>
        <source>系统设置4</source>
        <translation>System settings 4</translation>
    </message>
    <message>
        <source>地址:0x30</source>
        <translation>Address: 0x30</translation>
    </message>
    <message>
        <source>系统设置5</source>
        <translation>System settings 5</translation>
    </message>
    <message>
        <source>地址:0x31</source>
        <translation>Address: 0x31</translation>
    </message>
    <message>
        <source>打印机配置</source>
        <translation>Printer configuration</translation>
    </message>
    <message>
        <source>地址:0x32</source>
        <translation>Address: 0x32</translation>
    </message>
    <message>
        <source>特殊功能</source>
        <translation>Special functions</translation>
    </message>
    <message>
        <source>地址:0x33</source>
        <translation>Address: 0x33</translation>
    </message>
    <message>
        <source>连续纸(T)阈值:</source>
        <translation>Continuous paper (T) threshold:</translation>
    </message>
    <message>
        <source>地址:0x34</source>
        <translation>Address: 0x34</translation>
    </message>
    <message>
        <source>连续纸(F)阈值:</source>
        <translation>Continuous paper (F) threshold:</translation>
    </message>
    <message>
        <source>地址:0x35</source>
        <translation>Address: 0x35</translation>
    </message>
    <message>
        <source>标记纸(T) 阈值:</source>
        <translation>Mark paper (T) threshold:</translation>
    </message>
    <message>
        <source>地址:0x36</source>
        <translation>Address: 0x36</translation>
    </message>
    <message>
        <source>标记纸(F) 阈值:</source>
        <translation>Mark paper (F) threshold:</translation>
    </message>
    <message>
        <source>地址:0x37</source>
        <translation>Address: 0x37</translation>
    </message>
    <message>
        <source>标记纸(T) 标签高度:</source>
        <translation>Mark paper (T) label height:</translation>
    </message>
    <message>
        <source>地址:0x38</source>
        <translation>Address: 0x38</translation>
    </message>
    <message>
        <source>标记纸(F) 标签高度:</source>
        <translation>Mark paper (F) label height:</translation>
    </message>
    <message>
        <source>地址:0x39</source>
        <translation>Address: 0x39</translation>
    </message>
    <message>
        <source>标记纸(F) 间隙:</source>
        <translation>Mark paper (F) gap:</translation>
    </message>
    <message>
        <source>地址:0x3A</source>
        <translation>Address: 0x3A</translation>
    </message>
    <message>
        <source>标记纸(T) 间隙:</source>
        <translation>Mark paper (T) gap:</translation>
    </message>
    <message>
        <source>地址:0x3B</source>
        <translation>Address: 0x3B</translation>
    </message>
    <message>
        <source>地址:0x3E</source>
        <translation>Address: 0x3E</translation>
    </message>
    <message>
        <source>地址:0x3F</source>
        <translation>Address: 0x3F</translation>
    </message>
    <message>
        <source>存在传感器判断阈值:</source>
        <translation>Presence sensor threshold:</translation>
    </message>
    <message>
        <source>地址:0x41</source>
        <translation>Address: 0x41</translation>
    </message>
    <message>
        <source>USB通讯模式</source>
        <translation>USB communication mode</translation>
    </message>
    <message>
        <source>地址:0x44</source>
        <translation>Address: 0x44</translation>
    </message>
    <message>
        <source>选择打印机控制方法</source>
        <translation>Printer control method</translation>
    </message>
    <message>
        <source>地址:0x45</source>
        <translation>Address: 0x45</translation>
    </message>
    <message>
        <source>标签指令前导符:</source>
        <translation>Format command prefix:</translation>
    </message>
    <message>
        <source>地址:0x46，斑马指令</source>
        <translation>Address: 0x46, ZPL command</translation>
    </message>
    <message>
        <source>标签指令分隔符:</source>
        <translation>Delimiter character:</translation>
    </message>
    <message>
        <source>地址:0x47，斑马指令</source>
        <translation>Address: 0x47, ZPL command</translation>
    </message>
    <message>
        <source>控制指令前导符:</source>
        <translation>Control command prefix:</translation>
    </message>
    <message>
        <source>地址:0x48，斑马指令</source>
        <translation>Address: 0x48, ZPL command</translation>
    </message>
    <message>
        <source>扩展FLASH名称:</source>
        <translation>Extended FLASH name:</translation>
    </message>
    <message>
        <source>地址:0x4E，斑马指令</source>
        <translation>Address: 0x4E, ZPL command</translation>
    </message>
    <message>
        <source>扩展RAM名称:</source>
        <translation>Extended RAM name:</translation>
    </message>
    <message>
        <source>地址:0x4F，斑马指令</source>
        <translation>Address: 0x4F, ZPL command</translation>
    </message>
    <message>
        <source>客户身份验证ID:</source>
        <translation>Customer authentication ID:</translation>
    </message>
    <message>
        <source>地址:0x50</source>
        <translation>Address: 0x50</translation>
    </message>
    <message>
        <source>横向偏移调整:</source>
        <translation>Horizontal offset:</translation>
    </message>
    <message>
        <source>地址:0x51，斑马指令</source>
        <translation>Address: 0x51, ZPL command</translation>
    </message>
    <message>
        <source>纵向偏移调整:</source>
        <translation>Vertical offset:</translation>
    </message>
    <message>
        <source>地址:0x52，斑马指令</source>
        <translation>Address: 0x52, ZPL command</translation>
    </message>
    <message>
        <source>色带传感器判断阈值:</source>
        <translation>Ribbon sensor threshold:</translation>
    </message>
    <message>
        <source>地址:0x42</source>
        <translation>Address: 0x42</translation>
    </message>
    <message>
        <source>打印头磨损</source>
        <translation>Print head wear</translation>
    </message>
    <message>
        <source>距离历史记录:</source>
        <translation>Distance history:</translation>
    </message>
    <message>
        <source>地址:0x4A</source>
        <translation>Address: 0x4A</translation>
    </message>
    <message>
        <source>切刀切纸</source>
        <translation>Cutter cuts</translation>
    </message>
    <message>
        <source>次数历史记录:</source>
        <translation>Count history:</translation>
    </message>
    <message>
        <source>地址:0x4C</source>
        <translation>Address: 0x4C</translation>
    </message>
    <message>
        <source>切刀回退标志</source>
        <translation>Cutter retract</translation>
    </message>
    <message>
        <source>不回退</source>
        <translation>No retract</translation>
    </message>
    <message>
        <source>回退</source>
        <translation>Retract</translation>
    </message>
    <message>
        <source>字体平滑放大</source>
        <translation>Smooth font scaling</translation>
    </message>
    <message>
        <source>打印头宽度:</source>
        <translation>Print head width:</translation>
    </message>
    <message>
        <source>地址:0x0A,0x0B</source>
        <translation>Address: 0x0A,0x0B</translation>
    </message>
    <message>
        <source>地址:0x0C,0x0D</source>
        <translation>Address: 0x0C,0x0D</translation>
    </message>
    <message>
        <source>0~FFFF (至多4位十六进制数)</source>
        <translation>0~FFFF (at most 4 hex digits)</translation>
    </message>
    <message>
        <source>文件中没有</source>
        <translation>not in the file</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>是</source>
        <extracomment>A switch that is on, as the file comparison shows it.</extracomment>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <extracomment>A switch that is off, as the file comparison shows it.</extracomment>
        <translation>no</translation>
    </message>
    <message>
        <source>打印方式</source>
        <translation>Print method</translation>
    </message>
    <message>
        <source>热敏  </source>
        <translation>Direct thermal</translation>
    </message>
    <message>
        <source>热转印</source>
        <translation>Thermal transfer</translation>
    </message>
    <message>
        <source>纸张类型</source>
        <translation>Paper type</translation>
    </message>
    <message>
        <source>标记纸 </source>
        <translation>Mark paper</translation>
    </message>
    <message>
        <source>连续纸</source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>出纸方式</source>
        <translation>Paper output</translation>
    </message>
    <message>
        <source>切刀 </source>
        <translation>Cutter</translation>
    </message>
    <message>
        <source>剥离 </source>
        <translation>Peel</translation>
    </message>
    <message>
        <source>撕离 </source>
        <translation>Tear off</translation>
    </message>
    <message>
        <source>回卷</source>
        <translation>Rewind</translation>
    </message>
    <message>
        <source>双缓冲区打印</source>
        <translation>Double-buffer printing</translation>
    </message>
    <message>
        <source>标记使用模式</source>
        <translation>Mark mode</translation>
    </message>
    <message>
        <source>标记  </source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>标记/距离 </source>
        <translation>Mark/distance</translation>
    </message>
    <message>
        <source>串行通讯检查</source>
        <translation>Serial communication check</translation>
    </message>
    <message>
        <source>指令语法检查</source>
        <translation>Command syntax check</translation>
    </message>
    <message>
        <source>开机自动上纸</source>
        <translation>Feed paper at power on</translation>
    </message>
    <message>
        <source>锁定面板按键</source>
        <translation>Lock panel keys</translation>
    </message>
    <message>
        <source>自动返回信息</source>
        <translation>Auto status reply</translation>
    </message>
    <message>
        <source>实时指令允许</source>
        <translation>Allow real-time commands</translation>
    </message>
    <message>
        <source>系统单位</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>点</source>
        <extracomment>A unit of length: the print head&apos;s dots.</extracomment>
        <translation>dots</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inches</translation>
    </message>
    <message>
        <source>握手方式</source>
        <translation>Handshake</translation>
    </message>
    <message>
        <source>硬握手</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>软握手</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>8位</source>
        <translation>8 bits</translation>
    </message>
    <message>
        <source>7位</source>
        <translation>7 bits</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>无校验</source>
        <translation>None</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>1位</source>
        <translation>1 bit</translation>
    </message>
    <message>
        <source>2位</source>
        <translation>2 bits</translation>
    </message>
    <message>
        <source>标志传感器类型</source>
        <translation>Mark sensor type</translation>
    </message>
    <message>
        <source>反射</source>
        <translation>Reflective</translation>
    </message>
    <message>
        <source>透射</source>
        <translation>Transmissive</translation>
    </message>
    <message>
        <source>存在传感器类型</source>
        <translation>Presence sensor type</translation>
    </message>
    <message>
        <source>色带传感器类型</source>
        <translation>Ribbon sensor type</translation>
    </message>
    <message>
        <source>头位置传感器类型</source>
        <translation>Head position sensor type</translation>
    </message>
    <message>
        <source>是否安装存在传感器</source>
        <translation>Presence sensor installed</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>未安装</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>是否安装液晶</source>
        <translation>LCD installed</translation>
    </message>
    <message>
        <source>不安装</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>电机驱动方式</source>
        <translation>Motor drive</translation>
    </message>
    <message>
        <source>双四拍</source>
        <translation>Two-phase, 4 steps</translation>
    </message>
    <message>
        <source>四相八拍</source>
        <translation>Four-phase, 8 steps</translation>
    </message>
    <message>
        <source>对齐方式</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>中间对齐</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>出错后重打印</source>
        <translation>Reprint after error</translation>
    </message>
    <message>
        <source>动态校验标记</source>
        <translation>Dynamic mark calibration</translation>
    </message>
    <message>
        <source>切刀类型</source>
        <translation>Cutter type</translation>
    </message>
    <message>
        <source>类型1</source>
        <translation>Type 1</translation>
    </message>
    <message>
        <source>类型2</source>
        <translation>Type 2</translation>
    </message>
    <message>
        <source>校验时打印图形</source>
        <translation>Print a pattern while calibrating</translation>
    </message>
    <message>
        <source>蜂鸣器</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>操作设置</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>一键一灯</source>
        <translation>1 key, 1 light</translation>
    </message>
    <message>
        <source>二键二灯</source>
        <translation>2 keys, 2 lights</translation>
    </message>
    <message>
        <source>三键三灯</source>
        <translation>3 keys, 3 lights</translation>
    </message>
    <message>
        <source>传感器设置</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>同时安装</source>
        <translation>Both installed</translation>
    </message>
    <message>
        <source>单反射安装</source>
        <translation>Reflective only</translation>
    </message>
    <message>
        <source>单透射安装</source>
        <translation>Transmissive only</translation>
    </message>
    <message>
        <source>选通方式</source>
        <translation>Strobe</translation>
    </message>
    <message>
        <source>双选通</source>
        <translation>Dual strobe</translation>
    </message>
    <message>
        <source>单选通</source>
        <translation>Single strobe</translation>
    </message>
    <message>
        <source>标签长度:</source>
        <translation>Label length:</translation>
    </message>
    <message>
        <source>地址:0x00</source>
        <translation>Address: 0x00</translation>
    </message>
    <message>
        <source>寻找标记距离:</source>
        <translation>Mark search distance:</translation>
    </message>
    <message>
        <source>地址:0x02</source>
        <translation>Address: 0x02</translation>
    </message>
    <message>
        <source>打印缓冲宽度:</source>
        <translation>Print buffer width:</translation>
    </message>
    <message>
        <source>地址:0x04</source>
        <translation>Address: 0x04</translation>
    </message>
    <message>
        <source>地址:0x05</source>
        <translation>Address: 0x05</translation>
    </message>
    <message>
        <source>地址:0x06</source>
        <translation>Address: 0x06</translation>
    </message>
    <message>
        <source>地址:0x07</source>
        <translation>Address: 0x07</translation>
    </message>
    <message>
        <source>地址:0x08</source>
        <translation>Address: 0x08</translation>
    </message>
    <message>
        <source>地址:0x09</source>
        <translation>Address: 0x09</translation>
    </message>
    <message>
        <source>打印头分辨率:</source>
        <translation>Print head resolution:</translation>
    </message>
    <message>
        <source>地址:0x0E</source>
        <translation>Address: 0x0E</translation>
    </message>
    <message>
        <source>打印速度:</source>
        <translation>Print speed:</translation>
    </message>
    <message>
        <source>地址:0x0F</source>
        <translation>Address: 0x0F</translation>
    </message>
    <message>
        <source>进纸速度:</source>
        <translation>Feed speed:</translation>
    </message>
    <message>
        <source>地址:0x10</source>
        <translation>Address: 0x10</translation>
    </message>
    <message>
        <source>退纸速度:</source>
        <translation>Retract speed:</translation>
    </message>
    <message>
        <source>地址:0x11</source>
        <translation>Address: 0x11</translation>
    </message>
    <message>
        <source>打印浓度:</source>
        <translation>Print darkness:</translation>
    </message>
    <message>
        <source>地址:0x12</source>
        <translation>Address: 0x12</translation>
    </message>
    <message>
        <source>标记阈值:</source>
        <translation>Mark threshold:</translation>
    </message>
    <message>
        <source>地址:0x13</source>
        <translation>Address: 0x13</translation>
    </message>
    <message>
        <source>缺纸阈值:</source>
        <translation>Paper-out threshold:</translation>
    </message>
    <message>
        <source>地址:0x14</source>
        <translation>Address: 0x14</translation>
    </message>
    <message>
        <source>存在阈值:</source>
        <translation>Presence threshold:</translation>
    </message>
    <message>
        <source>地址:0x15</source>
        <translation>Address: 0x15</translation>
    </message>
    <message>
        <source>色带阈值:</source>
        <translation>Ribbon threshold:</translation>
    </message>
    <message>
        <source>地址:0x16</source>
        <translation>Address: 0x16</translation>
    </message>
    <message>
        <source>撕离位置调整:</source>
        <translation>Tear-off position:</translation>
    </message>
    <message>
        <source>地址:0x18</source>
        <translation>Address: 0x18</translation>
    </message>
    <message>
        <source>剥离位置调整:</source>
        <translation>Peel position:</translation>
    </message>
    <message>
        <source>地址:0x19</source>
        <translation>Address: 0x19</translation>
    </message>
    <message>
        <source>切纸位置调整:</source>
        <translation>Cut position:</translation>
    </message>
    <message>
        <source>地址:0x1A</source>
        <translation>Address: 0x1A</translation>
    </message>
    <message>
        <source>打印纵向调整:</source>
        <translation>Vertical print offset:</translation>
    </message>
    <message>
        <source>地址:0x1B</source>
        <translation>Address: 0x1B</translation>
    </message>
    <message>
        <source>打印横向调整:</source>
        <translation>Horizontal print offset:</translation>
    </message>
    <message>
        <source>地址:0x1C</source>
        <translation>Address: 0x1C</translation>
    </message>
    <message>
        <source>系统设置1</source>
        <translation>System settings 1</translation>
    </message>
    <message>
        <source>地址:0x1D</source>
        <translation>Address: 0x1D</translation>
    </message>
    <message>
        <source>系统设置2</source>
        <translation>System settings 2</translation>
    </message>
    <message>
        <source>地址:0x1E</source>
        <translation>Address: 0x1E</translation>
    </message>
    <message>
        <source>每秒位数</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>地址:0x21</source>
        <translation>Address: 0x21</translation>
    </message>
    <message>
        <source>系统缓冲:</source>
        <translation>System buffer:</translation>
    </message>
    <message>
        <source>地址:0x22</source>
        <translation>Address: 0x22</translation>
    </message>
    <message>
        <source>电机加速起速:</source>
        <translation>Motor start speed:</translation>
    </message>
    <message>
        <source>地址:0x23</source>
        <translation>Address: 0x23</translation>
    </message>
    <message>
        <source>电机加速终速:</source>
        <translation>Motor end speed:</translation>
    </message>
    <message>
        <source>地址:0x24</source>
        <translation>Address: 0x24</translation>
    </message>
    <message>
        <source>电机加速步数:</source>
        <translation>Motor acceleration steps:</translation>
    </message>
    <message>
        <source>地址:0x25</source>
        <translation>Address: 0x25</translation>
    </message>
    <message>
        <source>最小选通:</source>
        <translation>Minimum strobe:</translation>
    </message>
    <message>
        <source>地址:0x26</source>
        <translation>Address: 0x26</translation>
    </message>
    <message>
        <source>速度上下限制:</source>
        <translation>Speed limits:</translation>
    </message>
    <message>
        <source>地址:0x28</source>
        <translation>Address: 0x28</translation>
    </message>
    <message>
        <source>“%1” (键 %2) 写入 %3, 读回 %4</source>
        <translation>“%1” (key %2): wrote %3, read %4</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 的值 &quot;%2&quot; 有不属于任何选项的位, 写入的将是 %3</source>
        <translation>&quot;%1&quot; value &quot;%2&quot; has bits that belong to no option; it would be written as %3</translation>
    </message>
    <message>
        <source>已读入 %1</source>
        <translation>Read %1</translation>
    </message>
    <message>
        <source>已写入 %1</source>
        <translation>Wrote %1</translation>
    </message>
    <message>
        <source>%1 个字中已写入 %2 个;写 %3 (地址 0x%4) 时失败</source>
        <translation>%2 of %1 words were written; writing %3 (address 0x%4) failed</translation>
    </message>
    <message>
        <source>%1 个字已全部写入,但结束帧没有送出</source>
        <translation>All %1 words were written, but the closing frame did not go out</translation>
    </message>
</context>
<context>
    <name>devicetest</name>
    <message>
        <source>设备测试</source>
        <translation>Device Test</translation>
    </message>
    <message>
        <source>设备认证</source>
        <translation>Authenticate</translation>
    </message>
    <message>
        <source>查询金额</source>
        <translation>Query Amount</translation>
    </message>
    <message>
        <source>清空金额</source>
        <translation>Clear Amount</translation>
    </message>
    <message>
        <source>读设备号</source>
        <translation>Read Device ID</translation>
    </message>
    <message>
        <source>写设备号</source>
        <translation>Write Device ID</translation>
    </message>
    <message>
        <source>查询版本号</source>
        <translation>Query Version</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>发送数据失败</source>
        <translation>Failed to send data</translation>
    </message>
    <message>
        <source>没有收到数据!</source>
        <translation>No data received!</translation>
    </message>
    <message>
        <source>没有收到数据</source>
        <translation>No data received</translation>
    </message>
    <message>
        <source>输入的设备号格式不正确</source>
        <translation>The device number is not in the right form</translation>
    </message>
    <message>
        <source>写设备号成功</source>
        <translation>Device number written</translation>
    </message>
    <message>
        <source>清空金额成功!</source>
        <translation>Amount cleared!</translation>
    </message>
    <message>
        <source>认证成功,返回值为: %1</source>
        <translation>Authentication passed, reply: %1</translation>
    </message>
    <message>
        <source>认证失败,返回值为: %1</source>
        <translation>Authentication failed, reply: %1</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>清除金额</source>
        <translation>Clear Amount</translation>
    </message>
    <message>
        <source>打印份数：</source>
        <translation>Copies:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>查询固件版本号</source>
        <translation>Query Firmware Version</translation>
    </message>
</context>
<context>
    <name>download</name>
    <message>
        <source>没有选择文件,无法下载!</source>
        <translation>No file selected, cannot download!</translation>
    </message>
    <message>
        <source>写入数据失败!</source>
        <translation>Failed to write data!</translation>
    </message>
    <message>
        <source>下载完毕!请重新连接打印机!</source>
        <translation>Download complete! Please reconnect the printer!</translation>
    </message>
    <message>
        <source>下载完毕!请执行其他操作!</source>
        <translation>Download complete! You may go on with other work!</translation>
    </message>
    <message>
        <source>打开文件失败</source>
        <translation>Failed to open the file</translation>
    </message>
    <message>
        <source>下载已停止</source>
        <translation>Download stopped</translation>
    </message>
    <message>
        <source>打印机可能仍在等待其余的固件:请重新升级,或关闭打印机电源后再开。</source>
        <translation>The printer may still be waiting for the rest of the firmware: upgrade again, or switch the printer off and on.</translation>
    </message>
    <message>
        <source>你将升级打印机监控程序,并且请检查打印机型号是否正确!</source>
        <translation>You are about to upgrade the printer firmware. Please check that the printer model is right!</translation>
    </message>
    <message>
        <source>已发送 %1 / %2 字节</source>
        <translation>Sent %1 / %2 bytes</translation>
    </message>
    <message>
        <source>发送数据失败</source>
        <translation>Failed to send data</translation>
    </message>
    <message>
        <source>文件下载</source>
        <translation>File Download</translation>
    </message>
    <message>
        <source>下载文件</source>
        <translation>Download File</translation>
    </message>
    <message>
        <source>升级程序</source>
        <translation>Upgrade Firmware</translation>
    </message>
    <message>
        <source>所有文件(*.*)|*.*</source>
        <translation>All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>是否停止下载?</source>
        <translation>Stop the download?</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
</context>
<context>
    <name>kova</name>
    <message>
        <source>打开文件失败</source>
        <translation>Failed to open the file</translation>
    </message>
    <message>
        <source>输入语法错误,请连续输入1~2个字符</source>
        <translation>Each hex group must have one or two digits</translation>
    </message>
    <message>
        <source>没有数据发送</source>
        <translation>No data to send</translation>
    </message>
    <message>
        <source>有非法字符,不能打印</source>
        <translation>Invalid characters: nothing was sent</translation>
    </message>
    <message>
        <source>数据发送失败</source>
        <translation>Failed to send the data</translation>
    </message>
    <message>
        <source>已拒绝: 标准输入不是终端, 无法询问; 要同意请给出 --yes</source>
        <translation>refused: standard input is not a terminal, so nobody can be asked; give --yes to agree</translation>
    </message>
    <message>
        <source>%1 参数 %2/%3</source>
        <translation>%1 word %2/%3</translation>
    </message>
    <message>
        <source>%1: 文件太大, 不是参数文件</source>
        <translation>%1: too large for a parameter file</translation>
    </message>
    <message>
        <source>%1 中没有 %2 型打印机的参数; 没有发送任何内容</source>
        <translation>%1 holds no parameter of model %2; nothing was sent</translation>
    </message>
    <message>
        <source>%1 中没有任何型号打印机的参数; 没有发送任何内容</source>
        <translation>%1 holds no parameter of any model; nothing was sent</translation>
    </message>
    <message>
        <source>打印机是 %1 型, %2 中没有它的参数; 没有写入任何内容</source>
        <translation>the printer is model %1, and %2 holds none of its parameters; nothing was written</translation>
    </message>
    <message>
        <source>打印机是 %1 型, 文件不适合它; 没有写入任何内容
%2</source>
        <translation>the printer is model %1, and the file does not fit it; nothing was written
%2</translation>
    </message>
    <message>
        <source>%1 是 %2 型打印机的参数, %3 是 %4 型的; 请用 --model 指定按哪个型号比较</source>
        <translation>%1 holds model %2&apos;s parameters, %3 model %4&apos;s; give --model to compare them as one</translation>
    </message>
    <message>
        <source>%1: 完成</source>
        <extracomment>One printer&apos;s line in the summary of a write: it took the file.</extracomment>
        <translation>%1: ok</translation>
    </message>
    <message>
        <source>%1: 失败: %2</source>
        <translation>%1: failed: %2</translation>
    </message>
    <message>
        <source>请给出一个文件, 与打印机比较</source>
        <translation>give one file to compare the printer with</translation>
    </message>
    <message>
        <source>请给出两个文件, 或者一个端口和一个文件</source>
        <translation>give two files, or a link and one file</translation>
    </message>
    <message>
        <source>--copies 只能是至多4位十进制数字, 与份数框相同</source>
        <translation>--copies takes up to 4 decimal digits, as the copies field does</translation>
    </message>
    <message>
        <source>--log 不能写入命令要读写的文件: %1</source>
        <translation>--log may not name a file the command reads or writes: %1</translation>
    </message>
    <message>
        <source>请给出一个端口: --port, --parallel 或 --usb</source>
        <translation>give one link: --port, --parallel or --usb</translation>
    </message>
    <message>
        <source>无法打开USB端口!</source>
        <translation>Can&apos;t open the USB port!</translation>
    </message>
    <message>
        <source>先前的输入: %1</source>
        <translation>stale input: %1</translation>
    </message>
    <message>
        <source>%1: 无法读取</source>
        <translation>%1: cannot be read</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>端口设置</source>
        <translation>Port Settings</translation>
    </message>
    <message>
        <source>端口名称：</source>
        <translation>Port name:</translation>
    </message>
    <message>
        <source>端口名称： %1</source>
        <translation>Port name: %1</translation>
    </message>
    <message>
        <source>端口名称： 类模式USB-%1</source>
        <translation>Port name: Class mode USB-%1</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>并口</source>
        <translation>Parallel port</translation>
    </message>
    <message>
        <source>USB接口</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>串口设置</source>
        <translation>Serial Port Settings</translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>无校验</source>
        <translation>None</translation>
    </message>
    <message>
        <source>硬控制</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>软控制</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>串口名称:</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>每秒位数:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>数据位数:</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <source>停止位:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>校验位:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>数据流控制:</source>
        <translation>Flow control:</translation>
    </message>
    <message>
        <source>并口设置</source>
        <translation>Parallel Port Settings</translation>
    </message>
    <message>
        <source>并口名称:</source>
        <translation>Parallel port:</translation>
    </message>
    <message>
        <source>USB口设置</source>
        <translation>USB Settings</translation>
    </message>
    <message>
        <source>USB接口名称:</source>
        <translation>USB printer:</translation>
    </message>
    <message>
        <source>测试是否连接成功</source>
        <translation>Test the connection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>通信记录</source>
        <translation>Traffic Log</translation>
    </message>
    <message>
        <source>通信记录(*.log)|*.log|所有文件(*.*)|*.*</source>
        <translation>Traffic logs (*.log)|*.log|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>记录到文件…</source>
        <translation>Log to file…</translation>
    </message>
    <message>
        <source>打印机没有及时收下数据</source>
        <translation>The printer did not take the data in time</translation>
    </message>
    <message>
        <source>没有给出端口名称</source>
        <translation>No port name given</translation>
    </message>
    <message>
        <source>%1: 既不是 COM 端口名,也不是串口设备</source>
        <translation>%1: neither a COM port name nor a serial device</translation>
    </message>
    <message>
        <source>Can&apos;t open the USB port!</source>
        <extracomment>The port dialog&apos;s own words for a USB port in API mode that did not open.</extracomment>
        <translation>Can&apos;t open the USB port!</translation>
    </message>
    <message>
        <source>USB接口没有打开!</source>
        <translation>USB port is not open!</translation>
    </message>
    <message>
        <source>没有这个并口 (parport_pc 和 ppdev 模块加载了吗?)</source>
        <translation>No such parallel port (are the parport_pc and ppdev modules loaded?)</translation>
    </message>
    <message>
        <source>端口忙:另一个程序正占用它</source>
        <translation>Port busy: another program is using it</translation>
    </message>
    <message>
        <source>没有这个设备</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>设备已不在 (已拔出或已关闭)</source>
        <translation>The device is gone (unplugged or switched off)</translation>
    </message>
    <message>
        <source>不是串口</source>
        <translation>Not a serial port</translation>
    </message>
    <message>
        <source>输入端口错误,请输入正确的端口名称</source>
        <translation>Wrong port, please enter a correct port name</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>Serial port is not open</translation>
    </message>
    <message>
        <source>端口没有打开</source>
        <translation>Port is not open</translation>
    </message>
    <message>
        <source>端口没有打开,请先打开端口!</source>
        <translation>Port is not open, please open the port first!</translation>
    </message>
    <message>
        <source>发送</source>
        <extracomment>A log line&apos;s direction: bytes sent to the printer.</extracomment>
        <translation>Send</translation>
    </message>
    <message>
        <source>接收</source>
        <extracomment>A log line&apos;s direction: bytes received from the printer.</extracomment>
        <translation>Recv</translation>
    </message>
    <message>
        <source>(%1 字节)</source>
        <translation>(%1 bytes)</translation>
    </message>
    <message>
        <source>通信记录文件写入失败</source>
        <translation>Could not write the traffic log file</translation>
    </message>
    <message>
        <source>打印机忙:另一个程序正占用它</source>
        <translation>Printer busy: another program is using it</translation>
    </message>
    <message>
        <source>打印机已不在 (已拔出或已关机)</source>
        <translation>The printer is gone (unplugged or switched off)</translation>
    </message>
    <message>
        <source>打印机的回复不是版本号: %1</source>
        <translation>The printer&apos;s reply is not a version: %1</translation>
    </message>
    <message>
        <source>打印机在 %1 毫秒内没有回答连接测试</source>
        <translation>The printer did not answer the connection test within %1 ms</translation>
    </message>
    <message>
        <source>打印机回答的不是 Y: %1</source>
        <translation>The printer answered something other than Y: %1</translation>
    </message>
    <message>
        <source>端口名称： 没有打开 (%1)</source>
        <translation>Port name: not open (%1)</translation>
    </message>
    <message>
        <source>没有权限:请把用户加入 %1 组后重新登录:</source>
        <translation>Permission denied: add your user to the %1 group, then log in again:</translation>
    </message>
    <message>
        <source>没有权限:用户已在 %1 组中,但这次登录还不知道;请重新登录</source>
        <translation>Permission denied: your user is in the %1 group, but this login does not know it yet; log in again</translation>
    </message>
    <message>
        <source>没有权限:它属于用户 %1、组 %2,权限 %3,没有哪个组能用它;请让管理员加一条 udev 规则把它交给 %4 组</source>
        <translation>Permission denied: it belongs to user %1 and group %2 with mode %3, so no group may use it; ask an administrator for a udev rule that gives it to the %4 group</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Vexa条码打印机调测软件</source>
        <translation>Vexa Barcode Printer Debug Tool</translation>
    </message>
    <message>
        <source>文本文件(*.txt)|*.txt|所有文件(*.*)|*.*</source>
        <translation>Text files (*.txt)|*.txt|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>端口没有打开,请先打开端口!</source>
        <translation>Port is not open, please open the port first!</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>找不到帮助文件:</source>
        <translation>Help file not found:</translation>
    </message>
    <message>
        <source>无法打开帮助文件,请用浏览器打开:</source>
        <translation>Cannot open the help file, please open it in a browser:</translation>
    </message>
    <message>
        <source>保存文件失败</source>
        <translation>Failed to save the file</translation>
    </message>
    <message>
        <source>打印机没有回应</source>
        <translation>The printer did not answer</translation>
    </message>
    <message>
        <source>原来的内容保存在 %1</source>
        <translation>The old contents are kept in %1</translation>
    </message>
    <message>
        <source>没有给出文件名</source>
        <translation>No file name given</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本: 3.24</source>
        <translation>Version: 3.24</translation>
    </message>
    <message>
        <source>端口名称：</source>
        <translation>Port name:</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>前一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>后一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>打开</source>
        <extracomment>Opens a file into the send area.</extracomment>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>通讯/调测(&amp;S)</source>
        <translation>&amp;Printer</translation>
    </message>
    <message>
        <source>端口设置</source>
        <translation>Port Settings</translation>
    </message>
    <message>
        <source>复位</source>
        <extracomment>Resets the printer (a command sent to it).</extracomment>
        <translation>Reset</translation>
    </message>
    <message>
        <source>打印自检页</source>
        <translation>Print Self-Test Page</translation>
    </message>
    <message>
        <source>升级程序</source>
        <translation>Upgrade Firmware</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>显示接收栏</source>
        <translation>Show Receive Pane</translation>
    </message>
    <message>
        <source>显示状态栏</source>
        <translation>Show Status Bar</translation>
    </message>
    <message>
        <source>通信记录</source>
        <translation>Traffic Log</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>设备配置</source>
        <translation>Device Configuration</translation>
    </message>
    <message>
        <source>下载文件</source>
        <translation>Download File</translation>
    </message>
    <message>
        <source>查询版本号</source>
        <translation>Query Version</translation>
    </message>
    <message>
        <source>查询字库</source>
        <translation>Query Fonts</translation>
    </message>
    <message>
        <source>查询位图</source>
        <translation>Query Bitmaps</translation>
    </message>
    <message>
        <source>清空字库</source>
        <translation>Clear Fonts</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助系统</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>复    位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>隐藏接收栏</source>
        <translation>Hide Receive Pane</translation>
    </message>
    <message>
        <source>数据发送失败</source>
        <translation>Failed to send the data</translation>
    </message>
    <message>
        <source>没有数据发送</source>
        <translation>No data to send</translation>
    </message>
    <message>
        <source>  时间: %1</source>
        <translation>  Time: %1</translation>
    </message>
    <message>
        <source>确认退出Vexa条码打印机调测软件吗?</source>
        <translation>Exit the Vexa Barcode Printer Debug Tool?</translation>
    </message>
    <message>
        <source>确认退出</source>
        <translation>Confirm Exit</translation>
    </message>
    <message>
        <source>接收区域</source>
        <translation>Receive area</translation>
    </message>
    <message>
        <source>16进制显示</source>
        <translation>Hex view</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发送区域</source>
        <translation>Send area</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>Control characters:</translation>
    </message>
    <message>
        <source>有非法字符,不能转换</source>
        <translation>Invalid characters: the text cannot be converted</translation>
    </message>
    <message>
        <source>有非法字符,不能打印</source>
        <translation>Invalid characters: nothing was sent</translation>
    </message>
    <message>
        <source>输入语法错误,请连续输入1~2个字符</source>
        <translation>Each hex group must have one or two digits</translation>
    </message>
    <message>
        <source>有非法字符,不能转换,输入字符应在&quot;0~9,A~F,a~f&quot;之间!</source>
        <translation>Invalid characters: hex text may hold only 0–9, A–F and a–f</translation>
    </message>
    <message>
        <source>有非法字符,不能转换,输入字符应在&quot;0~F&quot;之间!</source>
        <translation>Invalid characters: hex text may hold only 0–9 and A–F</translation>
    </message>
    <message>
        <source>输入语法错误,不能保存,请连续输入1~2个字符!</source>
        <translation>Not saved: each hex group must have one or two digits</translation>
    </message>
    <message>
        <source>输入语法错误,不能保存,请连续输入1~2个字符</source>
        <translation>Not saved: each hex group must have one or two digits</translation>
    </message>
    <message>
        <source>有非法字符,不能保存,输入字符应在&quot;0~F&quot;之间!</source>
        <translation>Not saved: hex text may hold only 0–9 and A–F</translation>
    </message>
    <message>
        <source>第( %1 )页  共( %2 )页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>打开文件失败</source>
        <translation>Failed to open the file</translation>
    </message>
    <message>
        <source>打印机复位成功,请关闭打印机重新进行连接!</source>
        <translation>Printer reset. Please switch the printer off and connect again!</translation>
    </message>
    <message>
        <source>数据发送失败!</source>
        <translation>Failed to send the data!</translation>
    </message>
    <message>
        <source>发送数据失败</source>
        <translation>Failed to send data</translation>
    </message>
    <message>
        <source>你确定清空所有字库吗?如果清空,打印机将不能工作,除非重新下载打印机内部字体!</source>
        <translation>Clear all fonts? After that the printer cannot work until its internal fonts are downloaded again!</translation>
    </message>
    <message>
        <source>清空字库大约需要10分钟的时间,在这段时间中,请不要进行任何操作!</source>
        <translation>Clearing the fonts takes about 10 minutes. Please do nothing else meanwhile!</translation>
    </message>
    <message>
        <source>版本号是:%1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>端口名称:</source>
        <translation>Port name:</translation>
    </message>
    <message>
        <source>第 %1 行, 第 %2 列</source>
        <extracomment>Where the first bad character of hex text is.</extracomment>
        <translation>Line %1, column %2</translation>
    </message>
    <message>
        <source>已打开 %1</source>
        <translation>Opened %1</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>复位命令已发送</source>
        <translation>Reset command sent</translation>
    </message>
    <message>
        <source>打印自检页命令已发送</source>
        <translation>Self-test page command sent</translation>
    </message>
    <message>
        <source>清空字库命令已发送</source>
        <translation>Clear-fonts command sent</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>text</name>
    <message>
        <source>第 %1 字节起不是有效的 UTF-8</source>
        <translation>Not valid UTF-8 from byte %1 on</translation>
    </message>
    <message>
        <source>无法用 GBK 编码 %1</source>
        <translation>Cannot encode %1 in GBK</translation>
    </message>
    <message>
        <source>无法用 GBK 编码 %1 (原始字节 %2) 后跟 %3:这些字节读回时会成为另一个字符</source>
        <translation>Cannot encode %1 (raw byte %2) followed by %3 in GBK: these bytes would read back as another character</translation>
    </message>
</context>
</TS>
